#pragma once

#include "core/AlloyClass.h"
#include "core/DateValue.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace helixor
{

class Prompter;

// A cylinder model of the one maker that changed alloy model by model, with
// the first month it was made of 6061 (invalid when not known).
struct AlloyModel {
    QString name;
    QDate transition;
};

// The maker's models in the order the model choice lists them.
const QList<AlloyModel> &luxferAlloyModels();

// Asks which model a cylinder is when its date falls in the maker's change-over
// years and no model was entered: the chosen model (the word "Other" for a
// model not on the list), or nothing when the person cancelled.
using AlloyModelChooser = std::function<std::optional<QString>()>;

// Decides the alloy of an aluminium cylinder from its maker and manufacturing
// date, and within the change-over years from its model. `model` is read and,
// when the person is asked, replaced by the choice (emptied on cancel).
int DetermineAlloy(const QList<AlloyModel> &models, const QString &manufacturer,
                   const DateValue &manufactured, QString &model,
                   const AlloyModelChooser &chooseModel, Prompter &prompter);

} // namespace helixor
