// The linkage rules of one application device, embedded in the
// application-device frame's page "联动策略": the device's readable
// properties on the left, the rules whose source is the selected property
// on the right, with a popup to add a rule (TfrmSelectAtion) and to delete
// the selected one.
#pragma once

#include <QFrame>
#include <memory>

#include "IotClient.h"
#include "MessageDlg.h"

class CPpmHelper;
class QAction;
class QGroupBox;
class QMenu;
class QTreeWidgetItem;
class TReportList;

class TfrmeLink : public QFrame {
    Q_OBJECT
public:
    explicit TfrmeLink(QWidget* owner = nullptr);
    ~TfrmeLink() override;

    // Stores the client for the frame's requests; nothing else.
    void SetClient(Iot::CIotClient* client) { this->client = client; }
    // The device whose properties and rules are shown: the tree node's own
    // record, not owned, kept only until the next call (null: none). Empties
    // both lists, forgets the selected property and lists the device's
    // readable properties (request 306) with none selected.
    void SetUiDev(Iot::SResDevUiDB* device);

    QMenu* PopupMenu1 = nullptr;
    QAction* popAddLink = nullptr;
    QAction* popDelLink = nullptr;
    QGroupBox* grpProp = nullptr;
    TReportList* lvProp = nullptr;
    QGroupBox* grpLinkDev = nullptr;
    TReportList* lvLink = nullptr;

    // Columns of lvLink.
    enum { colLinkId, colCond, colValue1, colValue2, colDesDev, colDesProp, colDesValue };

public slots:
    void lvPropChange();
    void popAddLinkClick();
    void popDelLinkClick();

private:
    void LoadPropList();
    // Reads the rules of the property (request 320) into lvLink; a failure
    // tells why and empties the list. After a change that succeeded, `read`
    // names it: a failed read then says that the change succeeded and the
    // list could not be read.
    void LoadLinkList(int uiPropId, const TListRead& read = TListRead());
    void ReloadLinkList();
    void ClearLinkList();

    Iot::CIotClient* client = nullptr;
    Iot::SResDevUiDB* device = nullptr;
    // The lvProp row last seen selected: the source of the rule list and of
    // a new rule. Forgotten whenever lvProp is emptied.
    QTreeWidgetItem* selectedProp = nullptr;
    std::unique_ptr<CPpmHelper> ppmLink;
};

// The word of a linkage condition (1 "大于" .. 8 "范围外"); empty for any
// other code.
QString LinkCondText(int propCond);
// True for the conditions that use both values (7 and 8).
bool LinkCondHasSecondValue(int propCond);
