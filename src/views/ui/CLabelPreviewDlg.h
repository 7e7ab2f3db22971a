#pragma once

#include <QDialog>
#include <QImage>
#include <QStringList>

class QComboBox;
class QLabel;
class QPushButton;

namespace helixor
{

class CHelixorDoc;
class SettingsStore;

// "Print Label Preview": a label template as it will print, filled from the
// open inspection where it is the calibration certificate, so that a shop
// can check a template without wasting labels. Says which texts had to
// shrink or do not fit, lets the user choose the label printer (or a file
// instead), and prints on demand.
class CLabelPreviewDlg : public QDialog
{
    Q_OBJECT
public:
    CLabelPreviewDlg(CHelixorDoc &doc, SettingsStore &settings, const QString &dataFolder,
                     QWidget *parent = nullptr);
    ~CLabelPreviewDlg() override;

    // Shows a template (added to the list when it is not there).
    void showTemplate(const QString &path);
    QImage previewImage() const { return m_image; }
    QString statusText() const;

private:
    void refresh();
    void openTemplate();
    void print();
    // The label printer list, with the settings' choice selected.
    void fillPrinters();
    void choosePrinter(int index);
    QStringList calibrationPictures();

    CHelixorDoc &m_doc;
    SettingsStore &m_settings;
    QString m_dataFolder;
    QStringList m_pictures;
    bool m_picturesDrawn = false;
    QImage m_image;
    QComboBox *m_templates = nullptr;
    QComboBox *m_printers = nullptr;
    QLabel *m_picture = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_printer = nullptr;
    QPushButton *m_print = nullptr;
    QString m_printerText;
};

} // namespace helixor
