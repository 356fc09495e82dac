/*
 * Fills the string table with the application's own texts, the prompts of the standard MFC
 * commands and the texts for indicators and the system menu. The helpers write into one map keyed
 * by id, and a command's text has the same id as the command itself. Where a text has two parts,
 * MFC shows the part before the newline in the status bar and the part after it as the tooltip.
 */
#include "res/Ostrel2Resources.h"
#include "res/resource.h"

namespace {
// Document string: window title, document name, new-file type, filter name,
// filter extension, file-type id, file-type name.
constexpr const char* kDocumentString = "Ostrel2\n\nOstrel\n\n\nOstrel2.Document\nOstrel Document";

void AddApplicationStrings(std::map<UINT, std::string>& s)
{
    // Splitting at the newlines gives Ostrel2, empty, Ostrel, empty, empty, Ostrel2.Document and
    // Ostrel Document. MFC finds the fields by position, so an empty one must keep its newline or
    // the later ones move up.
    s[IDR_MAINFRAME] = kDocumentString;
    s[AFX_IDS_APP_TITLE] = "Ostrel2";
    s[AFX_IDS_IDLEMESSAGE] = "Ready";
    // With no newline part, these commands have a status bar prompt but no tooltip text.
    s[ID_CONNECTION_CONNECT] = "Connects to the Zorvik";
    s[ID_CONNECTION_DISCONNECT] = "Disconnects the current connection";
    s[ID_COMMANDS_STARTSAMPLING] = "Start sampling values from the ADC";
    s[ID_COMMANDS_PAUSESAMPLING] = "Pause sampling";
    s[ID_APP_ABOUT] = "Display program information, version number and copyright\nAbout";
    s[ID_APP_EXIT] = "Quit the application";
}

// None of these commands is in the menu that AddMenuResources builds; a prompt matters only where
// something offers its command.
void AddStandardCommandPrompts(std::map<UINT, std::string>& s)
{
    s[ID_FILE_NEW] = "Create a new document\nNew";
    s[ID_FILE_OPEN] = "Open an existing document\nOpen";
    s[ID_FILE_CLOSE] = "Close the active document\nClose";
    s[ID_FILE_SAVE] = "Save the active document\nSave";
    s[ID_FILE_SAVE_AS] = "Save the active document with a new name\nSave As";
    // The recent-file ids are consecutive and the upper bound is included, so all sixteen get the
    // same prompt.
    for (UINT id = ID_FILE_MRU_FILE1; id <= ID_FILE_MRU_FILE16; ++id)
        s[id] = "Open this document";
    s[ID_EDIT_CLEAR] = "Erase the selection\nErase";
    s[ID_EDIT_CLEAR_ALL] = "Erase everything\nErase All";
    s[ID_EDIT_COPY] = "Copy the selection and put it on the Clipboard\nCopy";
    s[ID_EDIT_CUT] = "Cut the selection and put it on the Clipboard\nCut";
    s[ID_EDIT_FIND] = "Find the specified text\nFind";
    s[ID_EDIT_PASTE] = "Insert Clipboard contents\nPaste";
    s[ID_EDIT_REPEAT] = "Repeat the last action\nRepeat";
    s[ID_EDIT_REPLACE] = "Replace specific text with different text\nReplace";
    s[ID_EDIT_SELECT_ALL] = "Select the entire document\nSelect All";
    s[ID_EDIT_UNDO] = "Undo the last action\nUndo";
    s[ID_EDIT_REDO] = "Redo the previously undone action\nRedo";
    s[ID_WINDOW_SPLIT] = "Split the active window into panes\nSplit";
    s[ID_NEXT_PANE] = "Switch to the next window pane\nNext Pane";
    s[ID_PREV_PANE] = "Switch back to the previous window pane\nPrevious Pane";
    s[ID_VIEW_STATUS_BAR] = "Show or hide the status bar\nToggle StatusBar";
}

void AddIndicatorAndSystemMenuStrings(std::map<UINT, std::string>& s)
{
    // MFC's status bar loads a pane's text by its indicator id and sizes the pane to fit it.
    s[ID_INDICATOR_EXT] = "EXT";
    s[ID_INDICATOR_CAPS] = "CAP";
    s[ID_INDICATOR_NUM] = "NUM";
    s[ID_INDICATOR_SCRL] = "SCRL";
    s[ID_INDICATOR_OVR] = "OVR";
    s[ID_INDICATOR_REC] = "REC";
    s[AFX_IDS_SCSIZE] = "Change the window size";
    s[AFX_IDS_SCMOVE] = "Change the window position";
    s[AFX_IDS_SCMINIMIZE] = "Reduce the window to an icon";
    s[AFX_IDS_SCMAXIMIZE] = "Enlarge the window to full size";
    s[AFX_IDS_SCNEXTWINDOW] = "Switch to the next document window";
    s[AFX_IDS_SCPREVWINDOW] = "Switch to the previous document window";
    s[AFX_IDS_SCCLOSE] = "Close the active window and prompts to save the documents";
    s[AFX_IDS_SCRESTORE] = "Restore the window to normal size";
    s[AFX_IDS_SCTASKLIST] = "Activate Task List";
}
}  // namespace

void AddStringResources(ResourceSet& set)
{
    // The order of these calls is free as long as the groups share no id; otherwise the later text
    // would win.
    AddApplicationStrings(set.strings);
    AddStandardCommandPrompts(set.strings);
    AddIndicatorAndSystemMenuStrings(set.strings);
}
