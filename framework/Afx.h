#pragma once
// Everything the framework offers an application, room by room; the headers
// marked _p.h are the framework's own.
#include "framework/core/AfxTypes.h"
#include "framework/core/AppName.h"
#include "framework/core/CmdTarget.h"
#include "framework/core/Object.h"
#include "framework/core/Resources.h"
#include "framework/core/String.h"

#include "framework/windows/StatusBar.h"
#include "framework/windows/WinThread.h"
#include "framework/windows/Wnd.h"

#include "framework/gdi/DC.h"
#include "framework/gdi/Gdi.h"

#include "framework/dialogs/DataExchange.h"
#include "framework/dialogs/Dialog.h"
#include "framework/dialogs/FileDialog.h"
#include "framework/dialogs/MessageBox.h"

#include "framework/docview/CommandLineInfo.h"
#include "framework/docview/CreateContext.h"
#include "framework/docview/DocTemplate.h"
#include "framework/docview/Document.h"
#include "framework/docview/FrameWnd.h"
#include "framework/docview/View.h"
#include "framework/docview/WinApp.h"

#include "framework/app/WinMain.h"
