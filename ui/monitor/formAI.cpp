#include "formAI.h"

TfrmIotDev* CreateDevView(int, Iot::CIotClient*, Iot::SResDevUiDB*, QObject*)
{
    return nullptr;
}
