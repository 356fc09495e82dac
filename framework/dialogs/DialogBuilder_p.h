#pragma once
// Builds the controls of a dialog template on a Qt dialog.
#include "framework/core/Resources.h"

#include <functional>
#include <map>

class QDialog;
class QWidget;

struct BuiltDialog {
    std::map<int, QWidget*> controls;  // by control id; the first of each id
    std::vector<QWidget*> items;       // every control, in template order
    QWidget* pFirstTabStop = nullptr;
};

// Lays out pPeer as the template describes and fills its lists from pInit (may
// be null). Push buttons report their id to onButton. False when a control
// cannot be made, an icon is missing or an initial-data entry cannot be applied.
bool BuildDialog(QDialog* pPeer, const DialogResource& dlg, const std::vector<DialogInitResource>* pInit,
                 const std::function<void(int)>& onButton, BuiltDialog& built);

// The image of an icon group nearest the standard icon size, 32 pixels.
const IconImageResource* BestIconImage(const IconResource& icon);
