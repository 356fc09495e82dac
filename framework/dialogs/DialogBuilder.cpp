#include "framework/dialogs/DialogBuilder_p.h"

#include "framework/dialogs/DialogUnits_p.h"

#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include <cstdlib>

namespace {

using Kind = DialogItemResource::Kind;

constexpr DWORD kButtonTypeMask = 0xF;
constexpr DWORD kStaticTypeMask = 0x1F;
constexpr DWORD kStaticRight = 0x2;
constexpr int kStandardIconSize = 32;

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

// A static text without SS_NOPREFIX shows "&x" as an underlined x, never the
// '&' itself; the label here has no mnemonic to offer, so the marks just go.
QString WithoutMnemonicMarks(const std::string& text)
{
    // '&' never occurs inside a UTF-8 sequence, so the marks go byte by byte
    // and the rest is decoded as every other text is.
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size())
            ++i;
        // The character after a mark is copied without a check, so "&Name" gives "Name" and "A &&
        // B" gives "A & B"; a mark at the very end has nothing after it and stays.
        shown += text[i];
    }
    return Text(shown);
}

QWidget* MakeStatic(const DialogItemResource& item)
{
    const bool bPrefix = !(item.style & SS_NOPREFIX);
    auto* label = new QLabel(bPrefix ? WithoutMnemonicMarks(item.text) : Text(item.text));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    // These bits hold one number, not separate flags, so the type is compared whole.
    const DWORD type = item.style & kStaticTypeMask;
    const Qt::Alignment horizontal = type == SS_CENTER ? Qt::AlignHCenter
                                     : type == kStaticRight ? Qt::AlignRight
                                                            : Qt::AlignLeft;
    label->setAlignment(horizontal | Qt::AlignTop);
    return label;
}

QWidget* MakeIcon(const DialogItemResource& item)
{
    const auto& icons = AfxGetResources().icons;
    const auto found = icons.find(item.iconId);
    // A null return, whether for a missing group, absent image data or an image Qt cannot read,
    // makes BuildDialog fail.
    const IconImageResource* image = found == icons.end() ? nullptr : BestIconImage(found->second);
    if (!image || !image->xpm)
        return nullptr;
    const QPixmap pixmap(image->xpm);
    if (pixmap.isNull())
        return nullptr;
    auto* label = new QLabel;
    label->setPixmap(pixmap);
    return label;
}

QWidget* MakeButton(const DialogItemResource& item, const std::function<void(int)>& onButton)
{
    auto* button = new QPushButton(Text(item.text));
    button->setAutoDefault(true);
    button->setDefault((item.style & kButtonTypeMask) == BS_DEFPUSHBUTTON);
    const int id = item.nID;
    // onButton is copied into the connection, because the caller's reference need not last until a
    // click.
    QObject::connect(button, &QPushButton::clicked, button, [onButton, id] { onButton(id); });
    return button;
}

QWidget* MakeComboBox(const DialogItemResource&)
{
    auto* combo = new QComboBox;
    combo->setEditable(false);
    combo->setInsertPolicy(QComboBox::InsertAtBottom);
    return combo;
}

QWidget* MakeGroupBox(const DialogItemResource& item)
{
    return new QGroupBox(Text(item.text));
}

QWidget* MakeControl(const DialogItemResource& item, const std::function<void(int)>& onButton)
{
    switch (item.kind) {
    case Kind::PushButton: return MakeButton(item, onButton);
    case Kind::Static: return MakeStatic(item);
    case Kind::ComboBox: return MakeComboBox(item);
    case Kind::GroupBox: return MakeGroupBox(item);
    case Kind::Icon: return MakeIcon(item);
    }
    return nullptr;
}

// Where the control stands. A combo box's template height includes its
// dropped-down list, so the closed box keeps its own height; an icon control
// takes the size of its icon, as the original platform's icon statics do; a
// text whose units come out shorter than its lines in this font (31 units
// for four lines, say) grows to hold them, descenders and all.
void PlaceControl(QWidget* control, const DialogItemResource& item, const DialogBaseUnits& units)
{
    const CRect rect = DialogRectToPixels(item.x, item.y, item.cx, item.cy, units);
    int height = rect.Height();
    int width = rect.Width();
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        height = std::min(height, combo->sizeHint().height());
        const int rowHeight = std::max(1, combo->fontMetrics().height() + 2);
        combo->setMaxVisibleItems(std::max(1, (rect.Height() - height) / rowHeight));
    } else if (auto* label = qobject_cast<QLabel*>(control); label && item.kind == Kind::Icon) {
        width = label->pixmap().width();
        height = label->pixmap().height();
    } else if (label) {
        height = std::max(height, label->heightForWidth(width));
    }
    control->setGeometry(rect.left, rect.top, width, height);
}

void ApplyCommonStyle(QWidget* control, const DialogItemResource& item)
{
    const bool bTabStop = (item.style & WS_TABSTOP) && item.kind != Kind::Static && item.kind != Kind::Icon &&
                          item.kind != Kind::GroupBox;
    // ClickFocus lacks the tab bit, so a control without WS_TABSTOP can be clicked into but is
    // skipped by Tab and by IsTabStop.
    if (item.kind == Kind::PushButton || item.kind == Kind::ComboBox)
        control->setFocusPolicy(bTabStop ? Qt::StrongFocus : Qt::ClickFocus);
    else {
        control->setFocusPolicy(Qt::NoFocus);
        // Texts, frames and icons never take the mouse from the controls they surround.
        control->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    control->setEnabled(!(item.style & WS_DISABLED));
    control->setVisible(item.style & WS_VISIBLE);
}

bool IsTabStop(const QWidget* control)
{
    return control->focusPolicy() & Qt::TabFocus;
}

bool ApplyInitialData(const std::vector<DialogInitResource>& init, const BuiltDialog& built)
{
    for (const DialogInitResource& entry : init) {
        // An entry for control 0 ends the list; whatever follows it is not applied.
        if (entry.controlId == 0)
            break;
        const auto found = built.controls.find(entry.controlId);
        auto* combo = found == built.controls.end() ? nullptr : qobject_cast<QComboBox*>(found->second);
        if (!combo || entry.message != CB_ADDSTRING)
            return false;
        combo->addItem(Text(entry.text));
    }
    return true;
}

void SetUpWindow(QDialog* pPeer, const DialogResource& dlg, const QFont& font, const DialogBaseUnits& units)
{
    pPeer->setFont(font);
    pPeer->setWindowTitle(Text(dlg.caption));
    // CustomizeWindowHint turns off the default decorations, so the title and close box are
    // requested only when the template's style has them.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint;
    if (dlg.style & WS_CAPTION)
        flags |= Qt::WindowTitleHint;
    if (dlg.style & WS_SYSMENU)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    pPeer->setWindowFlags(flags);
    pPeer->setFixedSize(DialogUnitsToPixelsX(dlg.cx, units), DialogUnitsToPixelsY(dlg.cy, units));
}

}  // namespace

const IconImageResource* BestIconImage(const IconResource& icon)
{
    const IconImageResource* best = nullptr;
    for (const IconImageResource& image : icon.images) {
        // The strict comparison keeps the earlier image on a tie: with widths 16 and 48, both 16
        // away from 32, the first listed wins. An empty group gives null.
        if (!best || std::abs(image.width - kStandardIconSize) < std::abs(best->width - kStandardIconSize))
            best = &image;
    }
    return best;
}

bool BuildDialog(QDialog* pPeer, const DialogResource& dlg, const std::vector<DialogInitResource>* pInit,
                 const std::function<void(int)>& onButton, BuiltDialog& built)
{
    const QFont font = DialogFontFor(dlg);
    const DialogBaseUnits units = DialogBaseUnitsOf(font);
    SetUpWindow(pPeer, dlg, font, units);

    QWidget* pPreviousTabStop = nullptr;
    std::vector<QWidget*> groupBoxes;
    for (const DialogItemResource& item : dlg.items) {
        QWidget* control = MakeControl(item, onButton);
        if (!control)
            return false;
        // The parent must be set before the style is applied: setParent hides a widget, and one
        // shown without a parent would be a window of its own. From here on the dialog owns the
        // control.
        control->setParent(pPeer);
        ApplyCommonStyle(control, item);
        PlaceControl(control, item, units);
        built.items.push_back(control);
        if (item.nID != -1)
            built.controls.emplace(item.nID, control);
        if (item.kind == Kind::GroupBox)
            groupBoxes.push_back(control);
        // For tab stops A, B and C the calls are (A, B) and then (B, C), since setTabOrder places
        // its second widget right after its first.
        if (IsTabStop(control)) {
            if (pPreviousTabStop)
                QWidget::setTabOrder(pPreviousTabStop, control);
            else
                built.pFirstTabStop = control;
            pPreviousTabStop = control;
        }
    }
    // A frame drawn around controls stays beneath them.
    for (QWidget* box : groupBoxes)
        box->lower();
    return !pInit || ApplyInitialData(*pInit, built);
}
