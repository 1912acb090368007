/*
 * Fills a record with the given id and type and opens its dialog.
 */
#include "Openers.h"

#include "formDevInfo.h"

std::unique_ptr<QWidget> OpenDevInfo(Iot::CIotClient* client, int devId, int devType)
{
    Iot::SResDevDB dev;
    dev.dev_id = devId;
    dev.dev_type = devType;
    return std::make_unique<TfrmDevInfo>(nullptr, client, dev);
}
