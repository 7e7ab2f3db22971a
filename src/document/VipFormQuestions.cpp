/*
 * Holds the fixed table of inspection form questions and answers queries about it: which questions
 * a page shows, a page's title, the word for a stored answer, and whether that answer proceeds or
 * calls for action. makeQuestions builds the table once, on the first call to all(), and onPage
 * and the answer checks read from it. Stored answers are plain ints compared with the Answer
 * values, so a value outside a question's lists counts as neither kind.
 */
#include "document/VipFormQuestions.h"

#include <algorithm>

namespace helixor::VipFormQuestions
{

namespace
{

// Built from pieces so the inch marks after the pit depths can go in as separate double-quote
// characters. A blank line separates the two paragraphs.
QString internalAdvice()
{
    return QStringLiteral(
               "Pour contents onto paper and put in ziploc bag.  If rust, aluminum hydroxide, etc. "
               "covers general internal area, determine if cylinder needs to be tumbled. Send to "
               "facility before completing inspection if corrosion prevents proper assessment. "
               "Reference PSI internal corrosion standards.\n\n") +
           QStringLiteral("Using the pit depth reference plate and probes measure the deepest "
                          "pit, condemn cylinders with pits measuring (0.020") +
           QChar('"') + QStringLiteral(" for Steel or 0.030") + QChar('"') +
           QStringLiteral(" for Aluminum)");
}

// Each entry gives the page, the text, the answers that proceed, the answers that call for action,
// the advice and the form item holding the answer. Positively worded questions proceed on Yes,
// while questions about damage proceed on No. Steel-only questions use yesNa so that N/A also
// proceeds. Entries are in page order, which all() and onPage keep; the item numbers do not follow
// that order.
std::vector<Question> makeQuestions()
{
    using P = Page;
    const std::vector<Answer> yes{Yes}, no{No}, yesNa{Yes, NotApplicable};
    return {
        {P::External,
         QStringLiteral("CONFIRM FROM CURSORY EVALUATION: Is the cylinder body void of damage or "
                        "corrosion that would require the cylinder to be condemned?"),
         yes, no, QStringLiteral("Reference VIP Part 1 - Cursory Evaluation"), 47},
        {P::External, QStringLiteral("Is there evidence of bulges?"), no, yes,
         QStringLiteral("Condemn cylinder from continued service."), 17},
        {P::External,
         QStringLiteral("(Steel Cylinder Only) Is there external rust (e.g. around boot / "
                        "backpack);  is it within acceptable limits?"),
         yesNa, no,
         QStringLiteral("Reference PSI standards on corrosion. Remove if not within limit."), 48},
        {P::External,
         QStringLiteral("(Steel Cylinder Only) Does hammer tone test produce bell-like tonal sound "
                        "(this will also loosen internal rust and corrosion particles)?"),
         yesNa, no,
         QStringLiteral("If solid tone (with no resonation), this indicates change in "
                        "metallurgical structure and cylinder should be sent to Hydro."),
         49},
        {P::Internal,
         QStringLiteral("Is there solid rust or other material in the cylinder? Is there line "
                        "corrosion?"),
         no, yes, internalAdvice(), 50},
        {P::Threading,
         QStringLiteral("(Clean all threads with nylon brush prior to inspecting threads) Is there "
                        "a visible neck crack or does Torvane detect neck cracking?"),
         no, yes,
         QStringLiteral("Condemn all cylinders with visible neck cracks or cracks detected by "
                        "Torvane Current Inspection. (tool stop marks are not criteria for "
                        "condemnation.)"),
         51},
        {P::Threading,
         QStringLiteral("Starting at the top, are there the following # of undamaged threads? "
                        "count: 2015 - 3000 psig = 8;   3100 - 3300 psig = 9; 3400 - 3500 psig = "
                        "10"),
         yes, no,
         QStringLiteral("Condemn all cylinders where damage or galled threads prevent there from "
                        "being enough consecutive threads."),
         52},
        {P::Threading,
         QStringLiteral("After cleaning threads and counting from the top, is there corrosion that "
                        "reduces the number of consecutive threads below the limit? (see thread "
                        "count above)"),
         no, yes,
         QStringLiteral("Condemn all cylinders where any corrosion interferes with the required "
                        "number of consecutive threads."),
         53},
        {P::Threading,
         QStringLiteral("Does fold or thread imperfection enter more than 1 continuous threads? Do "
                        "valleys reduce # of continuous threads below the allowable minimum? (see "
                        "thread count above)"),
         no, yes,
         QStringLiteral("Condemn cylinders with folds entering more than one continual thread.  "
                        "Condemn cylinders that do not have the required number of continual "
                        "threads."),
         54},
        {P::Threading,
         QStringLiteral("Does O-ring gland show signs of cracks, pitting, or damage after being "
                        "cleaned?  Is there salt corrosion around o-ring gland?  "),
         no, yes,
         QStringLiteral("Clean threads of silicone, salt, or dirt using nylon brush.  Asses for "
                        "leaks. Will constantly leak if can't seat O-Ring."),
         55},
        {P::Valve, QStringLiteral("Is the cylinder going out to be hydro-static tested?"), no, yes,
         QStringLiteral("Burst disc should be replaced"), 56},
        {P::Valve,
         QStringLiteral("Does valve have plastic dip tube? (Scuba Pro or USD plastic dip tubes)"),
         no, yes, QStringLiteral("Replace all plastic dip tubes (Scuba Pro / USD) required."), 57},
        {P::Valve,
         QStringLiteral("Do valve threads have visible damage? (e.g. scoring, galling, etc.)"), no,
         yes, QStringLiteral("Replace the valve"), 58},
        {P::Valve, QStringLiteral("Do valves leak after water test?"), no, yes,
         QStringLiteral("Check o-ring and leak area. May need overhaul."), 59},
        {P::Valve, QStringLiteral("Does the valve turn?  (Check for leaks)"), yes, no,
         QStringLiteral("May require replacement valve."), 60},
    };
}

// Compares as int so that any stored value can be tested. Example: for the bulges question, 1 is
// in takeAction, 0 is in proceed, and 2 or -1 is in neither.
bool contains(const std::vector<Answer> &answers, int stored)
{
    return std::any_of(answers.begin(), answers.end(),
                       [stored](Answer a) { return int(a) == stored; });
}

} // namespace

// A function-local static is built on the first call, initialised only once even with concurrent
// first callers, and lives until the program ends.
const std::vector<Question> &all()
{
    static const std::vector<Question> questions = makeQuestions();
    return questions;
}

// Copies the matching entries in table order.
std::vector<Question> onPage(Page page)
{
    std::vector<Question> result;
    for (const Question &q : all()) {
        if (q.page == page)
            result.push_back(q);
    }
    return result;
}

// Returns empty for a value outside the four enumerators, such as one cast from an int.
QString pageTitle(Page page)
{
    switch (page) {
    case Page::External:
        return QStringLiteral("EXTERNAL");
    case Page::Internal:
        return QStringLiteral("INTERNAL");
    case Page::Threading:
        return QStringLiteral("THREADING");
    case Page::Valve:
        return QStringLiteral("VALVE");
    }
    return {};
}

// These questions have no buttons or form items, so they are kept apart from the answered table.
const std::vector<QString> &unansweredInternalQuestions()
{
    static const std::vector<QString> questions{
        QStringLiteral("Is there a liner on the inside?"),
        QStringLiteral("Is there water or gummy or oily substance present within the tank?"),
        QStringLiteral("Is there evidence of pitting on bottom or side walls? "),
    };
    return questions;
}

// Any other stored value, such as that of an unanswered question, gives an empty string.
QString answerWord(int stored)
{
    switch (stored) {
    case No:
        return QStringLiteral("No");
    case Yes:
        return QStringLiteral("Yes");
    case NotApplicable:
        return QStringLiteral("N/A");
    default:
        return {};
    }
}

// Both checks look only at the question's own lists, so the same stored value can mean proceed for
// one question and action for another.
bool isProceedAnswer(const Question &question, int stored)
{
    return contains(question.proceed, stored);
}

bool isTakeActionAnswer(const Question &question, int stored)
{
    return contains(question.takeAction, stored);
}

} // namespace helixor::VipFormQuestions
