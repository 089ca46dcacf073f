// resources.cpp -- lookup of the embedded asset table.
#include "platform/process/resources.h"

#include "platform/process/embedded_table.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <utility>

#include <sys/mman.h>
#include <unistd.h>

namespace fw {

namespace {

std::function<void(const DataSource&)>& releaseObserver() {
    // A function-local static exists on first use whatever the order of static initialisation; it
    // stays empty until setReleaseObserver assigns it.
    static std::function<void(const DataSource&)> callback;
    return callback;
}

std::string loadFailureText(int id, const std::string& type) {
    char text[256];
    // snprintf cuts the message at 255 characters plus the terminator, so a very long type is
    // truncated rather than overflowing.
    std::snprintf(text, sizeof text, "Failed to load resource: #%d type: %s", id, type.c_str());
    return text;
}

} // namespace

std::string DataSource::extension() const {
    const auto slash = pathHint_.find_last_of("/\\");
    const auto dot = pathHint_.find_last_of('.');
    // A dot before the last slash belongs to a directory name, so "../a.b/name" gives "";
    // "../resources/Logo.PNG" gives "png".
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
        // A linear scan in which the first entry matching both id and type wins, so a later
        // duplicate pair is never returned.
        if (e.id == id && type == e.type)
            return std::make_shared<DataSource>(e.begin, static_cast<std::size_t>(e.end - e.begin),
                                                pathHint, id);
    }
    throw ResourceLoadExc(id, type);
}

void releaseResidentPages(const DataSource& source) {
    const unsigned char* begin = source.data();
    const unsigned char* end = begin + source.size();
    // Releases only non-empty sources lying wholly inside one table entry; bytes from
    // dataSourceFromMemory never match.
    const bool embedded = std::any_of(
        embeddedEntries, embeddedEntries + embeddedEntryCount,
        [&](const EmbeddedEntry& e) { return begin >= e.begin && end <= e.end && begin < end; });
    if (!embedded)
        return;
    // Only whole pages: the first and last may hold a neighbour's bytes too.
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    // Begin rounds up and end rounds down to page boundaries: with 4096-byte pages, begin 5000 and
    // end 20000 give 8192 and 16384, so two pages go.
    const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(begin) + page - 1) / page * page;
    const std::uintptr_t last = reinterpret_cast<std::uintptr_t>(end) / page * page;
    // Advice only: where it is refused, the pages simply stay resident.
    if (first >= last)
        return;
    (void)madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
    // The observer runs once a non-empty range has been advised, whatever madvise returned.
    if (releaseObserver())
        releaseObserver()(source);
}

void setReleaseObserver(std::function<void(const DataSource&)> observer) {
    releaseObserver() = std::move(observer);
}

DataSourceRef dataSourceFromMemory(const void* data, std::size_t size,
                                   const std::string& pathHint) {
    return std::make_shared<DataSource>(static_cast<const unsigned char*>(data), size, pathHint);
}

} // namespace fw
