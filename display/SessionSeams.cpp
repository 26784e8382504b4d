#include "display/SessionSeams.h"

SessionSeams& Seams()
{
    static SessionSeams seams;
    return seams;
}

bool SeamIsConnected()
{
    return Seams().isConnected && Seams().isConnected();
}

namespace {
std::function<uint32_t(const std::string&, const std::string&)>& ColorQuery()
{
    static std::function<uint32_t(const std::string&, const std::string&)> query;
    return query;
}
}  // namespace

uint32_t SeamColor(const std::string& colorProfile, const std::string& key)
{
    return ColorQuery() ? ColorQuery()(colorProfile, key) : 0;
}

void SetSeamColorQuery(std::function<uint32_t(const std::string&, const std::string&)> query)
{
    ColorQuery() = std::move(query);
}
