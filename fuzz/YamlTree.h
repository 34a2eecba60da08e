#pragma once

// Structural equality of two YAML trees, for the round trips of the
// documents: the same kinds, scalar texts, keys and order. Tags are not
// compared; the settings readers never look at them. Aliases make a tree a
// graph, possibly with cycles, so every pair of nodes is compared once.

#include <yaml-cpp/yaml.h>

#include <utility>
#include <vector>

namespace FuzzSupport {

namespace Detail {

using NodePairs = std::vector<std::pair<YAML::Node, YAML::Node>>;

inline bool sameYamlNode(const YAML::Node& a, const YAML::Node& b, NodePairs& seen)
{
    if (a.Type() != b.Type())
        return false;
    switch (a.Type()) {
    case YAML::NodeType::Undefined:
    case YAML::NodeType::Null:
        return true;
    case YAML::NodeType::Scalar:
        return a.Scalar() == b.Scalar();
    case YAML::NodeType::Sequence:
    case YAML::NodeType::Map:
        break;
    }
    // A pair seen before is equal or being compared: a difference found
    // below it ends the whole comparison.
    for (const auto& pair : seen) {
        if (pair.first.is(a) && pair.second.is(b))
            return true;
    }
    seen.emplace_back(a, b);
    if (a.size() != b.size())
        return false;
    auto i = a.begin();
    auto j = b.begin();
    for (; i != a.end() && j != b.end(); ++i, ++j) {
        if (a.IsMap()) {
            if (!sameYamlNode(i->first, j->first, seen) || !sameYamlNode(i->second, j->second, seen))
                return false;
        } else if (!sameYamlNode(*i, *j, seen)) {
            return false;
        }
    }
    return i == a.end() && j == b.end();
}

} // namespace Detail

inline bool sameYamlTree(const YAML::Node& a, const YAML::Node& b)
{
    Detail::NodePairs seen;
    return Detail::sameYamlNode(a, b, seen);
}

} // namespace FuzzSupport
