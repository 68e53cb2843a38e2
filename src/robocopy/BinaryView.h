#pragma once

#include <QByteArrayView>

#include <cstdint>
#include <optional>

// Bounds-checked reads of little- or big-endian integers from a file image.
// Every offset comes from the file itself, so every read is checked.
class BinaryView {
public:
    explicit BinaryView(QByteArrayView data, bool bigEndian = false)
        : m_data(data), m_bigEndian(bigEndian) {}

    qsizetype size() const { return m_data.size(); }
    bool contains(std::uint64_t offset, std::uint64_t length) const
    {
        const auto total = std::uint64_t(m_data.size());
        return offset <= total && length <= total - offset;
    }
    // The bytes [offset, offset + length), or an empty view when out of range.
    QByteArrayView slice(std::uint64_t offset, std::uint64_t length) const
    {
        return contains(offset, length) ? m_data.sliced(qsizetype(offset), qsizetype(length))
                                        : QByteArrayView();
    }
    std::optional<std::uint16_t> u16(std::uint64_t offset) const { return read(offset, 2); }
    std::optional<std::uint32_t> u32(std::uint64_t offset) const { return read(offset, 4); }
    std::optional<std::uint64_t> u64(std::uint64_t offset) const { return read(offset, 8); }

private:
    std::optional<std::uint64_t> read(std::uint64_t offset, int length) const
    {
        if (!contains(offset, std::uint64_t(length)))
            return std::nullopt;
        std::uint64_t value = 0;
        for (int i = 0; i < length; ++i) {
            const int index = m_bigEndian ? i : length - 1 - i;
            value = (value << 8) | static_cast<unsigned char>(m_data[qsizetype(offset) + index]);
        }
        return value;
    }

    QByteArrayView m_data;
    bool m_bigEndian;
};
