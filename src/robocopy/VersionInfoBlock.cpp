#include "robocopy/VersionInfoBlock.h"

#include "robocopy/BinaryView.h"
#include "support/TextCompare.h"

#include <array>
#include <optional>

namespace {
const std::array<const char*, 10> StringNames = {
    "CompanyName", "FileDescription", "FileVersion", "InternalName", "LegalCopyright",
    "LegalTradeMarks", "OriginalFileName", "ProductName", "ProductVersion", "Comments"};

constexpr std::uint16_t TextValue = 1;
constexpr std::uint64_t HeaderSize = 6;

std::uint64_t align4(std::uint64_t offset)
{
    return (offset + 3) & ~std::uint64_t(3);
}

// One node of the block: a length, a value length, a type, a UTF-16 key,
// the value and the children, each start aligned to four bytes.
struct Node {
    std::uint64_t end = 0;
    QString key;
    std::uint64_t valueStart = 0;
    std::uint64_t valueSize = 0;
    std::uint64_t childrenStart = 0;
};

// Reads up to `maxChars` UTF-16 characters, stopping at a NUL; `terminated`
// tells whether a NUL was met.
QString readText(const BinaryView& view, std::uint64_t offset, std::uint64_t maxChars, bool* terminated = nullptr)
{
    QString text;
    for (std::uint64_t i = 0; i < maxChars; ++i) {
        const auto c = view.u16(offset + 2 * i);
        if (!c)
            break;
        if (*c == 0) {
            if (terminated)
                *terminated = true;
            return text;
        }
        text += QChar(char16_t(*c));
    }
    return text;
}

// The node at `offset`, which must end within `limit`.
std::optional<Node> readNode(const BinaryView& view, std::uint64_t offset, std::uint64_t limit)
{
    const auto length = view.u16(offset);
    const auto valueLength = view.u16(offset + 2);
    const auto type = view.u16(offset + 4);
    if (!length || !valueLength || !type || *length < HeaderSize || offset + *length > limit)
        return std::nullopt;
    Node node;
    node.end = offset + *length;
    bool terminated = false;
    node.key = readText(view, offset + HeaderSize, (node.end - offset - HeaderSize) / 2, &terminated);
    if (!terminated)
        return std::nullopt;
    node.valueStart = align4(offset + HeaderSize + 2 * (std::uint64_t(node.key.size()) + 1));
    // Text values count characters; some tools count bytes instead, so the
    // size is held to the node either way.
    const std::uint64_t size = *type == TextValue ? 2 * std::uint64_t(*valueLength) : *valueLength;
    node.valueSize = node.valueStart >= node.end ? 0 : std::min(size, node.end - node.valueStart);
    node.childrenStart = align4(node.valueStart + node.valueSize);
    return node;
}

std::optional<Node> findChild(const BinaryView& view, const Node& parent, const QString& key)
{
    // Every child is at least a header long, so the walk ends.
    for (std::uint64_t offset = parent.childrenStart; offset + HeaderSize <= parent.end;) {
        const std::optional<Node> child = readNode(view, offset, parent.end);
        if (!child)
            return std::nullopt;
        if (CompareAsciiCaseInsensitive(child->key, key) == 0)
            return child;
        offset = align4(child->end);
    }
    return std::nullopt;
}

std::optional<Node> findPath(const BinaryView& view, const Node& root, const QStringList& path)
{
    std::optional<Node> node = root;
    for (const QString& key : path) {
        node = findChild(view, *node, key);
        if (!node)
            return std::nullopt;
    }
    return node;
}
}

QStringList ReadVersionInfoStrings(QByteArrayView block)
{
    const BinaryView view(block);
    const std::optional<Node> root = readNode(view, 0, std::uint64_t(block.size()));
    if (!root)
        return {};
    const std::optional<Node> translation =
        findPath(view, *root, {QStringLiteral("VarFileInfo"), QStringLiteral("Translation")});
    if (!translation || translation->valueSize < 4)
        return {};
    // Language in the low, code page in the high half of the first entry.
    const std::uint16_t language = *view.u16(translation->valueStart);
    const std::uint16_t codePage = *view.u16(translation->valueStart + 2);
    const QString table = QString::asprintf("%04x%04x", language, codePage);

    QStringList strings;
    for (const char* name : StringNames) {
        const std::optional<Node> entry = findPath(
            view, *root, {QStringLiteral("StringFileInfo"), table, QString::fromLatin1(name)});
        strings.append(entry ? readText(view, entry->valueStart, entry->valueSize / 2) : QString());
    }
    return strings;
}
