#pragma once

#include <QPlainTextEdit>

namespace helixor
{

// The free-text comment of the inspection.
class CCommentView : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit CCommentView(QWidget *parent = nullptr);

    QString comment() const { return toPlainText(); }
    void setComment(const QString &text) { setPlainText(text); }
};

} // namespace helixor
