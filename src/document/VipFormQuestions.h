#pragma once

#include <QString>

#include <vector>

namespace helixor
{

// The question-and-answer pages of the VIP detailed inspection form. Each
// answered question stores the chosen button's index in its form item
// (0 No, 1 Yes, 2 N/A); which answers let the inspector proceed and which
// call for action differs by question.
namespace VipFormQuestions
{

enum class Page { External, Internal, Threading, Valve };

enum Answer { No = 0, Yes = 1, NotApplicable = 2 };

struct Question {
    Page page;
    QString text;
    std::vector<Answer> proceed;    // in button order
    std::vector<Answer> takeAction; // in button order
    QString advice;
    int item; // form item holding the answer
};

// Every answered question, page by page, in the order the pages ask them.
const std::vector<Question> &all();
std::vector<Question> onPage(Page page);

// The page's own title as the printed form heads it ("EXTERNAL", ...).
QString pageTitle(Page page);

// The internal page's questions shown without answers.
const std::vector<QString> &unansweredInternalQuestions();

// Word of a stored answer: "No", "Yes", "N/A"; empty when not answered.
QString answerWord(int stored);
// Whether a stored answer is one that lets the inspector proceed. Answers
// outside the question's buttons (not answered) are neither kind.
bool isProceedAnswer(const Question &question, int stored);
bool isTakeActionAnswer(const Question &question, int stored);

} // namespace VipFormQuestions
} // namespace helixor
