#pragma once
// Message bodies field by field: little-endian integers, raw bytes and texts with a one-byte
// length (the bytes as given: callers convert to GBK first). The reader never reads past its
// end: a read that does not fit fails, leaves the reader failed and returns zero or empty.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace wire {

class BodyWriter {
public:
    // Most bodies are short: room for them up front instead of growing byte by byte.
    BodyWriter() { bytes_.reserve(64); }
    BodyWriter& u8(uint8_t v);
    BodyWriter& u16(uint16_t v);
    BodyWriter& i16(int16_t v) { return u16(static_cast<uint16_t>(v)); }
    BodyWriter& u32(uint32_t v);
    BodyWriter& i32(int32_t v) { return u32(static_cast<uint32_t>(v)); }
    BodyWriter& i64(int64_t v);
    BodyWriter& raw(const void* data, size_t size);
    BodyWriter& raw(const std::vector<uint8_t>& bytes) { return raw(bytes.data(), bytes.size()); }
    // One length byte and the bytes; a text above 255 bytes keeps its first 255.
    BodyWriter& str(const std::string& bytes);

    const std::vector<uint8_t>& bytes() const { return bytes_; }
    std::vector<uint8_t> take() { return std::move(bytes_); }
    size_t size() const { return bytes_.size(); }

private:
    std::vector<uint8_t> bytes_;
};

class BodyReader {
public:
    BodyReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    explicit BodyReader(const std::vector<uint8_t>& bytes) : BodyReader(bytes.data(), bytes.size()) {}

    uint8_t u8();
    uint16_t u16();
    int16_t i16() { return static_cast<int16_t>(u16()); }
    uint32_t u32();
    int32_t i32() { return static_cast<int32_t>(u32()); }
    int64_t i64();
    std::vector<uint8_t> raw(size_t n);
    std::string str();

    // Every read so far fitted.
    bool ok() const { return ok_; }
    // Every read fitted and the whole body was read.
    bool done() const { return ok_ && pos_ == size_; }
    size_t left() const { return ok_ ? size_ - pos_ : 0; }

private:
    bool take(size_t n, const uint8_t*& at);

    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    bool ok_ = true;
};

} // namespace wire
