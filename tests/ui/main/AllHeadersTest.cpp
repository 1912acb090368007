// Every product header included together in one unit: two headers that
// declare the same name at namespace scope fail this build. The list is kept
// by hand; the test below fails when a header is missing from it.
#include "app/style/QtTranslation.h"
#include "app/style/SapphireKamri.h"
#include "client/IntfUpload.h"
#include "client/IotClient.h"
#include "client/Lan.h"
#include "client/Lock.h"
#include "client/Socket.h"
#include "core/ErrorMsg.h"
#include "core/IotDate.h"
#include "core/IotObject.h"
#include "core/JsonText.h"
#include "core/NumText.h"
#include "platform/AccessCode.h"
#include "platform/AddressText.h"
#include "platform/ArpFlush.h"
#include "platform/FileVersion.h"
#include "platform/GbkText.h"
#include "platform/NumberText.h"
#include "platform/RegularFile.h"
#include "platform/ScopedSeam.h"
#include "platform/Sleeper.h"
#include "platform/Trim.h"
#include "records/DefRecords.h"
#include "records/DevRecords.h"
#include "records/HostRecords.h"
#include "records/IDBBase.h"
#include "records/IotListObject.h"
#include "records/RecordFields.h"
#include "records/Records.h"
#include "records/ResRecords.h"
#include "records/TypeCodes.h"
#include "ui/appdev/DialogEdits.h"
#include "ui/appdev/formAddUiDev.h"
#include "ui/appdev/formAiTrans.h"
#include "ui/appdev/formAlarmCond.h"
#include "ui/appdev/formDiTrans.h"
#include "ui/appdev/formPlace.h"
#include "ui/appdev/formUiPropCfg.h"
#include "ui/appdev/frameDevUiInfo.h"
#include "ui/common/AccessPrompt.h"
#include "ui/common/Assets.h"
#include "ui/common/DateTimePickers.h"
#include "ui/common/DialogPlace.h"
#include "ui/common/FileDialog.h"
#include "ui/common/FormUtils.h"
#include "ui/common/GbkQt.h"
#include "ui/common/GridLines.h"
#include "ui/common/ImageLists.h"
#include "ui/common/IpAddressEdit.h"
#include "ui/common/LimitedEdit.h"
#include "ui/common/Lookup.h"
#include "ui/common/PpmHelper.h"
#include "ui/common/Prompt.h"
#include "ui/common/ReportList.h"
#include "ui/common/ShownText.h"
#include "ui/common/StatusBar.h"
#include "ui/common/TextColours.h"
#include "ui/common/TreeNodes.h"
#include "ui/common/TreeScroll.h"
#include "ui/common/WaitCursor.h"
#include "ui/common/formIP.h"
#include "ui/common/formWait.h"
#include "ui/common/frameDev.h"
#include "ui/common/frameDevUi.h"
#include "ui/host/formBitRate.h"
#include "ui/host/formDevInfo.h"
#include "ui/host/formDevMain.h"
#include "ui/host/formInstallDev.h"
#include "ui/host/formIntf.h"
#include "ui/host/formIntfTime.h"
#include "ui/host/formSN.h"
#include "ui/host/formSearchIntf.h"
#include "ui/host/formUiDevByDev.h"
#include "ui/host/frameIntf.h"
#include "ui/linkage/PropRows.h"
#include "ui/linkage/formSelectAction.h"
#include "ui/linkage/frameLink.h"
#include "ui/main/MirlClientExe.h"
#include "ui/main/formTime.h"
#include "ui/main/formUpdate.h"
#include "ui/monitor/ViewLook.h"
#include "ui/monitor/formAI.h"
#include "ui/monitor/formBat.h"
#include "ui/monitor/formCDMA.h"
#include "ui/monitor/formDI.h"
#include "ui/monitor/formDO.h"
#include "ui/monitor/formHT.h"
#include "ui/monitor/formIotDev.h"
#include "ui/monitor/formUPS.h"
#include "ui/monitor/formVolt.h"
#include "ui/monitor/frameAlarm.h"
#include "ui/rules/CheckPropParams.h"
#include "ui/rules/HostProbe.h"
#include "ui/rules/ModuleRules.h"
#include "ui/rules/PropRules.h"
#include "ui/rules/RequestForms.h"
#include "ui/rules/ViewMappings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The paths of the include block once more as text, since a running test cannot ask which headers
// were compiled in. The test compares these strings with the disk and does not look at the include
// lines, so a new header needs a line in both places: the include lets a name clash stop the
// build, the string satisfies the test. Each path starts at the source directory and uses forward
// slashes, as in "ui/main/formTime.h". Order is free, but a path entered twice makes the test
// fail.
const char* const kIncluded[] = {
    "app/style/QtTranslation.h",
    "app/style/SapphireKamri.h",
    "client/IntfUpload.h",
    "client/IotClient.h",
    "client/Lan.h",
    "client/Lock.h",
    "client/Socket.h",
    "core/ErrorMsg.h",
    "core/IotDate.h",
    "core/IotObject.h",
    "core/JsonText.h",
    "core/NumText.h",
    "platform/AccessCode.h",
    "platform/AddressText.h",
    "platform/ArpFlush.h",
    "platform/FileVersion.h",
    "platform/GbkText.h",
    "platform/NumberText.h",
    "platform/RegularFile.h",
    "platform/ScopedSeam.h",
    "platform/Sleeper.h",
    "platform/Trim.h",
    "records/DefRecords.h",
    "records/DevRecords.h",
    "records/HostRecords.h",
    "records/IDBBase.h",
    "records/IotListObject.h",
    "records/RecordFields.h",
    "records/Records.h",
    "records/ResRecords.h",
    "records/TypeCodes.h",
    "ui/appdev/DialogEdits.h",
    "ui/appdev/formAddUiDev.h",
    "ui/appdev/formAiTrans.h",
    "ui/appdev/formAlarmCond.h",
    "ui/appdev/formDiTrans.h",
    "ui/appdev/formPlace.h",
    "ui/appdev/formUiPropCfg.h",
    "ui/appdev/frameDevUiInfo.h",
    "ui/common/AccessPrompt.h",
    "ui/common/Assets.h",
    "ui/common/DateTimePickers.h",
    "ui/common/DialogPlace.h",
    "ui/common/FileDialog.h",
    "ui/common/FormUtils.h",
    "ui/common/GbkQt.h",
    "ui/common/GridLines.h",
    "ui/common/ImageLists.h",
    "ui/common/IpAddressEdit.h",
    "ui/common/LimitedEdit.h",
    "ui/common/Lookup.h",
    "ui/common/PpmHelper.h",
    "ui/common/Prompt.h",
    "ui/common/ReportList.h",
    "ui/common/ShownText.h",
    "ui/common/StatusBar.h",
    "ui/common/TextColours.h",
    "ui/common/TreeNodes.h",
    "ui/common/TreeScroll.h",
    "ui/common/WaitCursor.h",
    "ui/common/formIP.h",
    "ui/common/formWait.h",
    "ui/common/frameDev.h",
    "ui/common/frameDevUi.h",
    "ui/host/formBitRate.h",
    "ui/host/formDevInfo.h",
    "ui/host/formDevMain.h",
    "ui/host/formInstallDev.h",
    "ui/host/formIntf.h",
    "ui/host/formIntfTime.h",
    "ui/host/formSN.h",
    "ui/host/formSearchIntf.h",
    "ui/host/formUiDevByDev.h",
    "ui/host/frameIntf.h",
    "ui/linkage/PropRows.h",
    "ui/linkage/formSelectAction.h",
    "ui/linkage/frameLink.h",
    "ui/main/MirlClientExe.h",
    "ui/main/formTime.h",
    "ui/main/formUpdate.h",
    "ui/monitor/ViewLook.h",
    "ui/monitor/formAI.h",
    "ui/monitor/formBat.h",
    "ui/monitor/formCDMA.h",
    "ui/monitor/formDI.h",
    "ui/monitor/formDO.h",
    "ui/monitor/formHT.h",
    "ui/monitor/formIotDev.h",
    "ui/monitor/formUPS.h",
    "ui/monitor/formVolt.h",
    "ui/monitor/frameAlarm.h",
    "ui/rules/CheckPropParams.h",
    "ui/rules/HostProbe.h",
    "ui/rules/ModuleRules.h",
    "ui/rules/PropRules.h",
    "ui/rules/RequestForms.h",
    "ui/rules/ViewMappings.h",
};

// The checks are made by the compiler, so a wrong value stops the build and the test has nothing
// left to do when it runs. Each constant is reached through its class, so moving one out to
// namespace scope breaks the build here too.
TEST(AllHeaders, ColumnNamesLiveInTheirClasses)
{
    // The same column name means different columns in different lists.
    static_assert(TfrmDevInfo::colPropName == 2);
    // The same name as above with another value, 1 instead of 2: using one class's constant on the
    // other's list would address the wrong column.
    static_assert(TfrmeDevUiInfo::colPropName == 1);
    // Pins the number itself: a change to the columns that shifts this one from 4 must be made
    // here as well.
    static_assert(TfrmeIntf::colDevName == 4);
}

// Collects the headers found on disk and the names in kIncluded, sorts both and expects them to be
// equal, so a name present on just one side fails, whichever side it is.
TEST(AllHeaders, TheListNamesEveryProductHeader)
{
    // The folders are read when the test runs, not when it is built, so the source tree must be
    // reachable at this path on the machine that runs it.
    const fs::path top = TARN_SOURCE_DIR;
    std::vector<std::string> onDisk;
    // Just these six folders are walked, with their subfolders; a new top-level folder must be
    // added here before its headers count. A folder that does not exist makes the iterator throw,
    // which fails the test. The extension must be exactly ".h". The path is cut to the part below
    // top and written with forward slashes on every platform, so top/ui/host/formSN.h becomes
    // "ui/host/formSN.h", the form used in kIncluded.
    for (const char* dir : {"app", "client", "core", "platform", "records", "ui"})
        for (const auto& e : fs::recursive_directory_iterator(top / dir))
            if (e.is_regular_file() && e.path().extension() == ".h")
                onDisk.push_back(e.path().lexically_relative(top).generic_string());
    // A directory walk gives its entries in no specified order, so without sorting the comparison
    // could fail on equal sets.
    std::sort(onDisk.begin(), onDisk.end());
    // Copied into strings because the array is constant and holds pointers: sorting or comparing
    // those would go by address, not by text.
    std::vector<std::string> listed(std::begin(kIncluded), std::end(kIncluded));
    // Must use the same ordering as the disk list. Plain string order puts capitals before small
    // letters, so "ui/common/WaitCursor.h" comes before "ui/common/formIP.h" in both.
    std::sort(listed.begin(), listed.end());
    // Equal means the same length and the same text at each position, so one extra or missing name
    // is enough to fail.
    EXPECT_EQ(listed, onDisk) << "add new headers to tests/ui/main/AllHeadersTest.cpp";
}

} // namespace
