#pragma once

#include "views/labels/LabelRenderer.h"

#include <QList>
#include <QString>

#include <memory>
#include <utility>

namespace helixor
{

class SettingsStore;

// Where a label goes.
struct LabelOutput {
    enum class Kind { Printer, Pdf, Png };
    Kind kind = Kind::Printer;
    QString target;   // printer name (empty: the system's default printer) or file path
    double dpi = 300; // pictures
};

// The program's label service: a label template opened, filled through
// named text objects, numbered bar codes and images, and printed. It keeps
// the seven calls of the label printer's automation object that the labels
// were made for, in their order of use:
//   Open (1), GetIndexByName (14), SetText (6), SetBarcodeData (12),
//   SetImageData (13), DoPrint (10), Close (2).
// Everything that can fail is checked when it is set, so that DoPrint either
// hands over a whole label or nothing at all.
class LabelDocument
{
public:
    explicit LabelDocument(LabelOutput output);

    // The service for the label output chosen in the settings; none when
    // that printer does not exist (or no printer at all is set up) or the
    // chosen file's folder does not exist: then nothing can be printed.
    static std::unique_ptr<LabelDocument> create(const SettingsStore &settings,
                                                 QString *why = nullptr);
    // The output the settings choose (without checking that it exists).
    static LabelOutput chosenOutput(const SettingsStore &settings);

    bool Open(const QString &templatePath);
    // Index of the named object; negative when the template has none.
    int GetIndexByName(const QString &name) const;
    // Sets a text object's text (a bar code object takes it as its data).
    bool SetText(int index, const QString &text);
    // Sets the data of the template's n-th bar code (0 the first).
    bool SetBarcodeData(int barcodeIndex, const QString &data);
    // Sets the template's n-th image (0 the first) from a picture file.
    bool SetImageData(int imageIndex, const QString &imagePath, int options);
    // Prints the filled label. jobText is "name,copies" (copies 1 to 99; one
    // when absent). The option flags are the label printer's own (cutting);
    // the printers reached here take none and they are kept for the record.
    void DoPrint(quint32 options, const QString &jobText);
    bool Close();

    // What the last DoPrint did, and why a call failed.
    bool printed() const { return m_printed; }
    quint32 lastOptions() const { return m_lastOptions; }
    QString errorText() const { return m_error; }
    bool isOpen() const { return m_open; }
    const FilledLabel &label() const { return m_label; }
    const LabelOutput &output() const { return m_output; }
    // How the texts came out in the last print.
    const QList<LabelTextFit> &textFits() const { return m_fits; }

    // "name,copies" split; copies 1 when absent, 0 when not 1 to 99.
    static std::pair<QString, int> splitJobText(const QString &jobText);

private:
    bool fail(const QString &why);
    int nthOfKind(LabelObject::Kind kind, int n) const;
    bool printPdf(const QString &name, int copies);
    bool printPng();
    bool printPrinter(const QString &name, int copies);

    LabelOutput m_output;
    FilledLabel m_label;
    bool m_open = false;
    bool m_printed = false;
    quint32 m_lastOptions = 0;
    QString m_error;
    QList<LabelTextFit> m_fits;
};

// One label: what goes into which object of which template, and the print
// call. Texts are looked up by name; bar codes and images go by their
// number in the template.
struct LabelJob {
    QString templatePath;
    QList<std::pair<QString, QString>> texts;
    QList<std::pair<int, QString>> barcodes;
    QList<std::pair<int, QString>> images;
    quint32 options = 0x10000000;
    QString jobText = QStringLiteral("Helixor,1");
};

// Makes the calls of a label in their fixed order: open, each text by its
// name's index (a name the template lacks leaves that object as designed),
// the bar codes, the images, print, close. Any call that fails ends the
// label at once, closes the template and prints nothing; the caller goes on
// (why says what failed). A null document is a service that could not be
// created: nothing is printed.
bool runLabelJob(LabelDocument *document, const LabelJob &job, QString *why = nullptr);

// The label a job makes, drawn at dpi instead of printed: the same calls, so
// that a label that would not print shows nothing either (why says why).
QImage previewLabelJob(const LabelJob &job, double dpi, QList<LabelTextFit> *fits = nullptr,
                       QString *why = nullptr);

// A shipped template: beside the program in "labels/", or where an
// installation keeps shared data ("../share/helixor/labels/").
QString labelTemplatePath(const QString &fileName);

} // namespace helixor
