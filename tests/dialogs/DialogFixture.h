#pragma once
// The application's dialog resources installed, and a driver for the real dialogs.
#include "ModalDialogTest.h"

#include "framework/core/Resources.h"
#include "res/DialogResources.h"

#include <gtest/gtest.h>

class AppDialogTest : public ModalDialogTest {
protected:
    void SetUp() override
    {
        AddDialogResources(m_resources);
        AddIconResources(m_resources);
        m_resources.strings[AFX_IDS_APP_TITLE] = "Ostrel2";
        AfxSetResources(&m_resources);
    }
};
