// Any dialog template with any initial data, built on an off-screen dialog:
// it is built exactly when every icon exists and every initial-data entry
// reaches a combo box, and then every control stands on the dialog in order.
#include "FuzzInput.h"
#include "framework/dialogs/DialogBuilder_p.h"
#include "res/Ostrel2Resources.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>

#include <cstdlib>
#include <map>
#include <memory>

namespace {

using Kind = DialogItemResource::Kind;

// Qt's warnings about odd fonts and sizes are not what is looked for here.
void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

const char* const kFonts[] = {"MS Sans Serif", "Sans", "DejaVu Sans", "", "No Such Font"};

DialogResource TemplateFrom(FuzzInput& input)
{
    DialogResource dlg;
    dlg.caption = input.String();
    dlg.cx = int16_t(input.Word());
    dlg.cy = int16_t(input.Word());
    dlg.style = input.Word();
    dlg.fontName = kFonts[input.Byte() % std::size(kFonts)];
    dlg.pointSize = int8_t(input.Byte());
    const int count = input.Byte() % 17;
    for (int i = 0; i < count; ++i) {
        DialogItemResource item;
        item.kind = Kind(input.Byte() % 5);
        item.nID = int16_t(input.Word());
        item.text = input.String();
        item.x = input.Int();
        item.y = input.Int();
        item.cx = input.Int();
        item.cy = input.Int();
        item.style = input.Word();
        item.iconId = input.Byte();
        dlg.items.push_back(item);
    }
    return dlg;
}

std::vector<DialogInitResource> InitialDataFrom(FuzzInput& input)
{
    std::vector<DialogInitResource> init;
    const int count = input.Byte() % 9;
    for (int i = 0; i < count; ++i) {
        DialogInitResource entry;
        entry.controlId = int16_t(input.Word());
        entry.message = input.Byte() % 2 ? CB_ADDSTRING : input.Word();
        entry.text = input.String();
        init.push_back(entry);
    }
    return init;
}

// What the builder must answer, worked out from the template alone; the
// number of strings each combo box (by its place in the template) receives.
bool ShouldBuild(const DialogResource& dlg, const std::vector<DialogInitResource>& init, std::map<size_t, int>& added)
{
    const auto& icons = AfxGetResources().icons;
    for (const DialogItemResource& item : dlg.items) {
        if (item.kind == Kind::Icon && !icons.count(item.iconId))
            return false;
    }
    for (const DialogInitResource& entry : init) {
        if (entry.controlId == 0)
            break;
        size_t place = 0;
        while (place < dlg.items.size() && dlg.items[place].nID != entry.controlId)
            ++place;
        if (place == dlg.items.size() || entry.controlId == -1 || dlg.items[place].kind != Kind::ComboBox
            || entry.message != CB_ADDSTRING)
            return false;
        ++added[place];
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    qInstallMessageHandler(&Quiet);
    static QApplication application(*argc, *argv);
    AfxSetResources(&Ostrel2Resources());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    const DialogResource dlg = TemplateFrom(input);
    const std::vector<DialogInitResource> init = InitialDataFrom(input);
    std::map<size_t, int> added;
    const bool expected = ShouldBuild(dlg, init, added);

    const auto peer = std::make_unique<QDialog>();
    BuiltDialog built;
    const bool made = BuildDialog(peer.get(), dlg, &init, [](int) {}, built);
    FUZZ_CHECK(made == expected);
    if (!made)
        return 0;
    FUZZ_CHECK(built.items.size() == dlg.items.size());
    for (size_t i = 0; i < built.items.size(); ++i) {
        FUZZ_CHECK(built.items[i]->parentWidget() == peer.get());
        FUZZ_CHECK(dlg.items[i].nID == -1 || built.controls.count(dlg.items[i].nID));
        if (auto* combo = qobject_cast<QComboBox*>(built.items[i]))
            FUZZ_CHECK(combo->count() == added[i]);
    }
    return 0;
}
