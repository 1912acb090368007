// The frame's commands on a property's settings and on the device's type
// dialogs and arming schedule.
#include "frameDevUiInfo.h"

void TfrmeDevUiInfo::popUiPropCfgClick() {}
void TfrmeDevUiInfo::popModAlarmCondClick() {}
void TfrmeDevUiInfo::popModShowLevelClick() {}
void TfrmeDevUiInfo::popDiTransClick() {}
void TfrmeDevUiInfo::popAiTransClick() {}
void TfrmeDevUiInfo::popPlaceClick() {}
void TfrmeDevUiInfo::popInstallInfoClick() {}
