#include "tools/PYMChatManager.h"

PYMChatManager* gChatManager = nullptr;

PYMChatManager::PYMChatManager() = default;
PYMChatManager::~PYMChatManager() = default;

void PYMChatManager::OpenChatWindow(const std::string& name, const std::string& second, bool show)
{
    (void)second;
    if (name == "Incoming Chat Log" && show)
        m_incomingLogVisible = true;
}

void PYMChatManager::OnTextMessage(const std::string& sender, const std::string& text)
{
    (void)sender;
    (void)text;
}

void PYMChatManager::CloseAllChatWindows()
{
    m_incomingLogVisible = false;
}
