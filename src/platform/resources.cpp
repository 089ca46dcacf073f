// resources.cpp -- lookup of the embedded asset table.
#include "platform/resources.h"

#include "platform/embedded_table.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace fw {

namespace {

// The message is cut at 255 characters plus the terminator, so a very long type cannot overflow
// the buffer.
std::string loadFailureText(int id, const std::string& type) {
    char text[256];
    std::snprintf(text, sizeof text, "Failed to load resource: #%d type: %s", id, type.c_str());
    return text;
}

} // namespace

std::string DataSource::extension() const {
    const auto slash = pathHint_.find_last_of("/\\");
    const auto dot = pathHint_.find_last_of('.');
    // A dot before the last slash or backslash is part of a directory, so "x.y/name" has no
    // extension; "a/B.Ttf" gives "ttf".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return "";
    std::string ext = pathHint_.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

ResourceLoadExc::ResourceLoadExc(int id, const std::string& type)
    : std::runtime_error(loadFailureText(id, type)) {}

DataSourceRef loadEmbeddedResource(const std::string& pathHint, int id, const std::string& type) {
    for (std::size_t i = 0; i < embeddedEntryCount; ++i) {
        const EmbeddedEntry& e = embeddedEntries[i];
        // Entries are searched in order and the first one matching both id and type is returned;
        // the bytes are referenced, not copied.
        if (e.id == id && type == e.type)
            return std::make_shared<DataSource>(e.begin, static_cast<std::size_t>(e.end - e.begin),
                                                pathHint, id);
    }
    // Reached for an empty table as well as for a missing pair.
    throw ResourceLoadExc(id, type);
}

DataSourceRef dataSourceFromMemory(const void* data, std::size_t size,
                                   const std::string& pathHint) {
    // The id keeps its default of -1, marking bytes that are not from the table.
    return std::make_shared<DataSource>(static_cast<const unsigned char*>(data), size, pathHint);
}

} // namespace fw
