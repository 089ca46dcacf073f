// resources.h -- embedded assets as data sources, looked up by id and type.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace fw {

// Raw bytes of an asset with the path hint it was requested under. The bytes live in the
// executable's read-only data, so a data source never copies them.
class DataSource {
public:
    DataSource(const unsigned char* data, std::size_t size, std::string pathHint, int id = -1)
        : data_(data), size_(size), pathHint_(std::move(pathHint)), id_(id) {}

    const unsigned char* data() const { return data_; }
    std::size_t size() const { return size_; }
    const std::string& pathHint() const { return pathHint_; }
    // The embedded resource id, or -1 for bytes that did not come from the table.
    int id() const { return id_; }
    // Lower-case extension of the path hint without the dot ("png"), or "" when there is none.
    std::string extension() const;

private:
    const unsigned char* data_;
    std::size_t size_;
    std::string pathHint_;
    int id_;
};

using DataSourceRef = std::shared_ptr<DataSource>;

// Thrown when an id and type pair is not in the embedded table.
class ResourceLoadExc : public std::runtime_error {
public:
    ResourceLoadExc(int id, const std::string& type);
};

// What names one embedded asset: the generated named_assets.h holds one of these for every line
// of the resource table.
struct AssetName {
    const char* pathHint; // "../resources/NAME"; its extension picks the decoder
    int id;
    const char* type; // "RZ_OBJ", "RZ_TEX", "RZ_AUDIO" or "RZ_FONT"
};

// The asset with this id and type; the path hint is stored with it. Throws ResourceLoadExc with
// "Failed to load resource: #<id> type: <type>" when the table has no such entry.
DataSourceRef loadEmbeddedResource(const std::string& pathHint, int id, const std::string& type);
inline DataSourceRef loadEmbeddedResource(const AssetName& asset) {
    return loadEmbeddedResource(asset.pathHint, asset.id, asset.type);
}

// Drops from this process's resident memory the pages that hold nothing but the source's bytes,
// when they are embedded bytes: those are read-only and backed by the executable's file, so a
// later read pages them in again from there. For bytes decoded once into a copy that is kept
// (the music clips), so that the process does not hold both. Any other bytes are left alone.
void releaseResidentPages(const DataSource& source);

// Called with every source whose pages releaseResidentPages gave back. An empty function removes
// it. For tests: whether the pages then stay out is the kernel's affair, since a later read of a
// neighbouring asset may map a whole cached block of the file again, released pages and all.
void setReleaseObserver(std::function<void(const DataSource&)> observer);

// A data source over bytes the caller keeps alive (tests, decoders fed from memory).
DataSourceRef dataSourceFromMemory(const void* data, std::size_t size, const std::string& pathHint);

} // namespace fw
