#pragma once

#include <QString>

#include <functional>

namespace helixor
{

class CHelixorDoc;
class CHelixorODBCDatabase;
class InspectionFormModel;
class Prompter;
class SettingsStore;

// Filling out the inspection form (F3) and the form's part in Pass and Fail:
// the panel's contents and names first, the form on copies, and on OK the
// copies back into the document, the owner's particulars into the customer
// and the form number into the inspector.
class InspectionFormCommand
{
public:
    struct Hooks {
        // Takes the information panel's contents into the document; false
        // when the panel refused a field (the form then does not open).
        std::function<bool()> takePanelContents;
        // Runs the form's sheet on the model; true on OK.
        std::function<bool(InspectionFormModel &)> runSheet;
        // Shows the document's values in the panes again.
        std::function<void()> refreshViews;
        // A customer the form created, for the panel's list.
        std::function<void(const QString &, int)> customerAdded;
    };

    InspectionFormCommand(CHelixorDoc &doc, SettingsStore &settings, Prompter &prompter);
    void setDatabase(CHelixorODBCDatabase *db) { m_db = db; }
    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }

    // The form kind the settings choose: 1 the detailed form, 2 the
    // simplified hydro form, anything else the main form.
    int formKind() const;
    // F3. True when the form was confirmed.
    bool OpenInspectionForm();
    // Pass (1) or Fail (2): the status, and for Fail the threading and
    // condition answers Unacceptable. True when the form should open now
    // (the automatic display is on and the inspector's number is known).
    bool setInspectionStatus(int status);
    static void applyStatus(CHelixorDoc &doc, int status);

    // Names a customer's own folder can carry (no separators, not . or ..).
    static bool usableFolderName(const QString &name);

private:
    bool connected() const;
    void commitNames(bool updateNumber, const QString &formNumber);

    CHelixorDoc &m_doc;
    SettingsStore &m_settings;
    Prompter &m_prompter;
    CHelixorODBCDatabase *m_db = nullptr;
    Hooks m_hooks;
};

} // namespace helixor
