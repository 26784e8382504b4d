/*
 * Keeps a bounded queue of messages, oldest in front, and draws the newest of them. Add appends at
 * the back and trims the front, while Draw walks from the back. ShownLines and Draw both build
 * their text with Prefix, so the two agree.
 */
#include "display/MessageList.h"

#include <GL/gl.h>

void MessageList::Add(MessageKind kind, std::string text)
{
    m_lines.push_back({kind, std::move(text)});
    // With 500 lines held, the 501st pushes out the oldest.
    while (m_lines.size() > kKeptLines)
        m_lines.pop_front();
}

std::string MessageList::Prefix(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Error: return "Error: ";
    case MessageKind::Server: return "Server: ";
    case MessageKind::Override: return "[OVERRIDE] ";
    case MessageKind::Info: break;
    }
    return {};
}

std::vector<std::string> MessageList::ShownLines() const
{
    std::vector<std::string> lines;
    lines.reserve(m_lines.size());
    for (const MessageLine& line : m_lines)
        lines.push_back(Prefix(line.kind) + line.text);
    return lines;
}

void MessageList::Draw(unsigned fontListBase, int rows) const
{
    if (fontListBase == 0 || rows < 1)
        return;
    glPushAttrib(GL_LIST_BIT | GL_CURRENT_BIT | GL_ENABLE_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    // glCallLists adds each byte to this base: 'A' (65) calls fontListBase + 33.
    glListBase(fontListBase - 32);
    int row = 0;
    for (auto it = m_lines.rbegin(); it != m_lines.rend() && row < rows; ++it, ++row) {
        switch (it->kind) {
        case MessageKind::Error: glColor3ub(255, 64, 64); break;
        case MessageKind::Server: glColor3ub(255, 255, 0); break;
        case MessageKind::Override: glColor3ub(255, 160, 0); break;
        case MessageKind::Info: glColor3ub(255, 255, 255); break;
        }
        std::string shown = Prefix(it->kind) + it->text;
        if (shown.size() > 1024)
            shown.resize(1024);
        // The raster position takes the colour current at this call, so the colour is set first.
        // Row 0, the newest, lies at y 12 and row 2 at 40.
        glRasterPos2i(12, 12 + 14 * row);
        glCallLists(static_cast<GLsizei>(shown.size()), GL_UNSIGNED_BYTE, shown.data());
    }
    glPopAttrib();
}
