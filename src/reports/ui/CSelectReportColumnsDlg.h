#pragma once

#include <QDialog>
#include <QList>

class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace helixor
{

// "Select Report Columns": the columns not shown (by heading) and the ones
// shown, in order. OK makes the shown list the new selection.
class CSelectReportColumnsDlg : public QDialog
{
    Q_OBJECT
public:
    CSelectReportColumnsDlg(const QList<int> &selected, bool provincePostal,
                            QWidget *parent = nullptr);

    // The "Selected Columns" list in its order.
    QList<int> selectedColumns() const;

    QListWidget *availableList() const { return m_available; }
    QListWidget *selectedList() const { return m_selected; }
    QPushButton *button(const QString &text) const;

    void addColumn();
    void removeColumn();
    void addAll();
    void removeAll();
    void moveUp();
    void moveDown();

private:
    void moveItem(QListWidget *from, QListWidget *to, QListWidgetItem *item);
    void sortAvailable();
    void updateButtons();

    bool m_provincePostal;
    QListWidget *m_available;
    QListWidget *m_selected;
    QList<QPushButton *> m_buttons;
};

} // namespace helixor
