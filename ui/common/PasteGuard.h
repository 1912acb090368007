// One policy for a text that the operator brings into a line edit from
// elsewhere, whatever the route: the paste keys, the paste of the edit's
// context menu, the middle button (X11's selection) and a drag and drop.
//
//   class TMyEdit : public QLineEdit, private IPasteJudge { ... };
//   GuardPastes(field, judge);     // once for each field
//
// The judge says, without changing anything, whether a text put over a
// part of the field's text would be taken whole; the guard then has the
// judge take it, or give the sign of the refusal. A text is never cut:
// it goes in whole or not at all. A drag whose text would be refused where
// it stands is refused as it enters the field and as it moves over it (and
// signed then), so no drop comes and the drag's source keeps its text; a
// drag taken is dropped with the action that the drag proposed. A drag
// within the field itself (moving a part of its text) is the field's own.
// An empty text changes nothing; a read-only field is left as Qt has it.
#pragma once

#include <QLineEdit>
#include <QString>

#include <functional>
#include <optional>

#include "ScopedSeam.h"

class IPasteJudge {
public:
    virtual ~IPasteJudge() = default;
    // Why `text`, put over `removed` characters at `start` of `field`'s
    // text, would be refused (the reason as the sign shows it); empty when
    // the field takes it whole.
    virtual QString PasteRefusal(const QLineEdit* field, const QString& text, int start, int removed) const = 0;
    // Puts `text` in as above, once PasteRefusal gave no reason.
    virtual void TakePaste(QLineEdit* field, const QString& text, int start, int removed) = 0;
    // Gives the sign of a refusal under `field`.
    virtual void RefusePaste(QLineEdit* field, const QString& reason) = 0;
};

// Routes every paste and drop into `field` through `judge`. The guard is
// a child of the field. It asks the judge only as the operator's input
// comes, never while the widgets go: a judge that holds its fields (or is
// the field) may go before them.
void GuardPastes(QLineEdit* field, IPasteJudge* judge);

// The text of the selection that the middle button pastes, none where the
// platform has no selection. The product asks the clipboard; a test that
// runs where there is no selection (the offscreen platform) installs its
// own. Returns the previous one; an empty one puts the product's back.
using TSelectionText = std::function<std::optional<QString>()>;
TSelectionText SetSelectionText(TSelectionText source);
using CScopedSelectionText = Tarn::CScopedSeam<&SetSelectionText>;
