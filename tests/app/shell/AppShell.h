#pragma once
// The real application object started as main() starts it, minus the event
// loop, with its profile in a private home folder and every modal dialog,
// message box and file dialog handed to the test.
#include "EnvironmentOverride.h"
#include "TempFolder.h"
#include "app/MainFrm.h"
#include "app/Ostrel2App.h"
#include "app/Ostrel2Doc.h"
#include "framework/dialogs/MessageBox.h"
#include "framework/dialogs/TestSeams_p.h"
#include "view/Ostrel2View.h"

#include <QString>
#include <Qt>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QWidget;

class AppShellTest : public ::testing::Test {
protected:
    using Answer = std::function<INT_PTR(CModalRequest&)>;

    // What a modal request asked for, as the test saw it.
    struct Seen {
        CModalRequest::Kind kind;
        UINT nIDTemplate;
        std::string text;      // message box text
        std::string caption;   // file dialog title
        std::string fileName;  // file dialog: the name it proposed
        std::string filter;
        bool bSave;
    };

    void SetUp() override;
    void TearDown() override;

    // Start-up: the command line (after the program's name), then InitInstance;
    // the main window, if any, gets the keyboard.
    BOOL Start(const std::vector<std::string>& arguments = {});
    // The framework's exit processing, as after the message loop.
    void Shutdown();

    CMainFrame* Frame() const;
    COstrel2View* View() const;
    COstrel2Doc* Doc() const;
    CString Pane() const;
    QMenu* OpenMenu() const;
    // A key as the user presses it: to the open menu, else the focus, else the frame.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Opens the popup of the menu bar at index by keys: Alt+C, then Right.
    QMenu* OpenPopup(int index);
    // Moves the highlight with Down until it rests on the item with this text.
    bool HighlightItem(const QString& text);
    void CloseMenus();
    // The visible top-level windows (menus and dialogs that are shown included).
    int VisibleTopLevelWindows() const;

    // The answer to the next modal request; without one a request is cancelled.
    void Then(Answer answer) { m_answers.push_back(std::move(answer)); }
    static Answer ChooseFile(const std::string& path);
    // Shows the real dialog and runs script on it once it is up.
    static Answer RunReal(std::function<void(QWidget*)> script);
    const std::vector<Seen>& Requests() const { return m_requests; }

    std::string ProfilePath() const;
    std::string FilePath(const std::string& name) const { return files.path() + "/" + name; }

    TempFolder home;
    TempFolder files;
    std::unique_ptr<COstrel2App> app;

private:
    INT_PTR AnswerRequest(CModalRequest& request);

    std::deque<Answer> m_answers;
    std::vector<Seen> m_requests;
    std::optional<EnvironmentOverride> m_home;
    std::optional<EnvironmentOverride> m_xdgConfig;
    bool m_bShutDown = false;
};

// Whole file, or nullopt when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path);
bool WriteWholeFile(const std::string& path, const std::string& content);
// Runs the event loop until done() holds or ms have passed; done()'s last answer.
bool WaitFor(const std::function<bool()>& done, int ms);
