// Runs one sequence of steps on two settings documents that share a tree
// (shareInto, as every component's restore reads the profile) and on two
// that were never shared (cloneInto): entering and leaving groups, present
// or missing, writing, removing, array entries, cloning into the other,
// sharing again, destroying and making anew.
//
// Properties:
// - after every step each document reads, in its current group, what its
//   unshared twin reads there;
// - at the end each document holds the whole tree its twin holds: no write
//   is lost to a node of its own, and none reaches the other document.
// The order of the keys of a map is not compared: a group entered before a
// key is written beside it may come first in a tree never shared (the YAML
// library keeps the place of an entry looked up) and last in a copy. Nor is
// the kind of a node that holds nothing: entering a group of a null root
// makes it an empty map, unless the root is shared.

#include "FuzzSupport.h"
#include "core/managers/stm/ZSettings.h"

#include <memory>
#include <string>

using ZCore::ZSettings;

namespace {

const char* const kBase = "General:\n  language: en\nCharts:\n  UL:\n    points: 1\n    Marks:\n      0:\n"
                          "        freq: 10\n  UR: ~\n  BL: text\n";
const char* const kGroups[] = {"General", "Charts", "UL", "Marks", "Missing", "UR", "BL", "0"};
const char* const kKeys[] = {"language", "points", "freq", "k"};

// Two documents, shared or as twins never shared.
class Pair {
public:
    explicit Pair(bool shared)
        : _shared(shared)
    {
        _docs[0].reset(new ZSettings);
        _docs[1].reset(new ZSettings);
        _docs[0]->loadFromRaw(kBase);
        give(0, 1);
    }

    ZSettings* doc(int side) const { return _docs[side].get(); }

    // The steps that need both sides or replace one.
    void give(int from, int to)
    {
        if (!_docs[from] || !_docs[to])
            return;
        if (_shared)
            _docs[from]->shareInto(*_docs[to]);
        else
            _docs[from]->cloneInto(*_docs[to]);
    }
    void destroyOrRenew(int side)
    {
        if (_docs[side]) {
            _docs[side].reset();
            return;
        }
        _docs[side].reset(new ZSettings);
        if (_docs[1 - side])
            give(1 - side, side);
        else
            _docs[side]->loadFromRaw(kBase);
    }

private:
    bool _shared;
    std::unique_ptr<ZSettings> _docs[2];
};

// One step on one side; what it reads, for the comparison.
int runStep(Pair& pair, int side, int op, int arg, int number)
{
    ZSettings* doc = pair.doc(side);
    if (op == 7) {
        pair.destroyOrRenew(side);
        return 0;
    }
    if (!doc)
        return 0;
    const QString group = QString::fromLatin1(kGroups[arg % 8]);
    const QString key = QString::fromLatin1(kKeys[arg % 4]);
    switch (op) {
    case 0:
        doc->beginGroup(group);
        return 0;
    case 1:
        if (arg & 1)
            doc->endAllGroups();
        else
            doc->endGroup();
        return 0;
    case 2:
        doc->setValue(key, number);
        return 0;
    case 3:
        return doc->remove(key) ? 1 : 0;
    case 4:
        if (arg & 1)
            doc->setArrayIndex(unsigned(arg >> 1) % 3);
        else if (arg & 2)
            return doc->beginReadArray(QStringLiteral("Marks"));
        else
            doc->endArray();
        return 0;
    case 5:
        if (pair.doc(1 - side))
            doc->cloneInto(*pair.doc(1 - side));
        return 0;
    case 6:
        pair.give(side, 1 - side);
        return 0;
    }
    return 0;
}

bool holdsNothing(const YAML::Node& node)
{
    return !node.IsDefined() || node.IsNull() || ((node.IsMap() || node.IsSequence()) && node.size() == 0);
}

// The same kinds and scalars, and maps of the same keys holding the same;
// the documents here hold no aliases, and no key twice.
bool sameTree(const YAML::Node& a, const YAML::Node& b)
{
    if (holdsNothing(a) && holdsNothing(b))
        return true;
    if (a.Type() != b.Type())
        return false;
    if (a.IsScalar())
        return a.Scalar() == b.Scalar();
    if (a.IsSequence()) {
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (!sameTree(a[i], b[i]))
                return false;
        }
        return true;
    }
    if (!a.IsMap())
        return true;
    if (a.size() != b.size())
        return false;
    for (const auto& entry : a) {
        if (!entry.first.IsScalar())
            return false;
        const YAML::Node& map = b;
        const YAML::Node twin = map[entry.first.Scalar()];
        if (!twin.IsDefined() || !sameTree(entry.second, twin))
            return false;
    }
    return true;
}

bool sameCurrent(const Pair& shared, const Pair& alone)
{
    for (int side = 0; side < 2; ++side) {
        const ZSettings* a = shared.doc(side);
        const ZSettings* b = alone.doc(side);
        if (!a || !b) {
            if (a || b)
                return false;
            continue;
        }
        if (!sameTree(a->snapshot(), b->snapshot()))
            return false;
        for (const char* key : kKeys) {
            const QString name = QString::fromLatin1(key);
            if (a->contains(name) != b->contains(name)
                || a->value<QString>(name, QString()) != b->value<QString>(name, QString()))
                return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzSupport::startApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Longer sequences add nothing a shorter one could not reach.
    if (size > 256)
        return 0;
    Pair shared(true);
    Pair alone(false);
    FuzzSupport::Input input(data, size);
    for (int number = 0; !input.atEnd(); ++number) {
        const quint8 byte = input.byte();
        const int side = byte & 1;
        const int op = (byte >> 1) & 7;
        const int arg = byte >> 4;
        FUZZ_CHECK(runStep(shared, side, op, arg, number) == runStep(alone, side, op, arg, number));
        FUZZ_CHECK(sameCurrent(shared, alone));
    }
    for (int side = 0; side < 2; ++side) {
        if (shared.doc(side))
            shared.doc(side)->endAllGroups();
        if (alone.doc(side))
            alone.doc(side)->endAllGroups();
    }
    FUZZ_CHECK(sameCurrent(shared, alone));
    return 0;
}
