// The windows and dialogs the look suites examine, each made with the
// sample machine room's records.
#pragma once

#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Iot {
class CIotClient;
}
class TfrmIotDev;

// Each live view of the host that `client` is logged in to, one at a time:
// made hidden, without a parent, for its application device; `look` may
// take the view over.
void ForEachLiveView(Iot::CIotClient* client, const std::function<void(std::unique_ptr<TfrmIotDev>& view)>& look);

class CEveryWindow {
public:
    using TOpen = std::function<std::unique_ptr<QWidget>()>;
    // `client` is logged in to the fake host at `hostAddress`; both outlive
    // this object.
    CEveryWindow(Iot::CIotClient* client, const std::string& hostAddress);
    ~CEveryWindow();
    CEveryWindow(const CEveryWindow&) = delete;
    CEveryWindow& operator=(const CEveryWindow&) = delete;

    // Name (a file name for the pictures) and maker of each window.
    std::vector<std::pair<const char*, TOpen>> windows;

private:
    struct SRecords;
    std::unique_ptr<SRecords> records;
};
