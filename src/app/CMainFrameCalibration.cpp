// The calibration wizard (F4) from the main window.
#include "app/CMainFrame.h"

namespace helixor
{

// F4 stays disabled by the command table until the wizard is bound here.
void CMainFrame::bindCalibrationWizard() {}

} // namespace helixor
