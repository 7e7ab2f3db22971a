/*
 * Names the comment editor and shows a placeholder while it is empty.
 */
#include "app/CCommentView.h"

namespace helixor
{

CCommentView::CCommentView(QWidget *parent) : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("commentView"));
    setPlaceholderText(QStringLiteral("Comments"));
}

} // namespace helixor
