// Feeds arbitrary text to the calibration kit reader as a kit file.
//
// Properties:
// - a refused file leaves the kit as it was;
// - a kit read holds finite numbers only;
// - a kit that was read, written and read again holds the same values: the
//   numbers written read back to the doubles they came from, give or take
//   the rounding of the unit conversion (a few units in the last place).

#include "FuzzSupport.h"
#include "core/services/WBQ/cal/WBQCalibKit.h"

#include <cmath>
#include <limits>

using ZData::WBQ::CAL::WBQCalibKit;

namespace {

double* fields(WBQCalibKit& kit, int i)
{
    double* all[] = {&kit.short_l0,   &kit.short_l1, &kit.short_l2, &kit.short_l3,   &kit.short_delay,
                     &kit.open_c0,    &kit.open_c1,  &kit.open_c2,  &kit.open_c3,    &kit.open_delay,
                     &kit.load_r,     &kit.load_l,   &kit.load_delay, &kit.through_delay};
    return all[i];
}
constexpr int FIELD_COUNT = 14;

// Within four units in the last place of the larger value.
bool nearlyEqual(double a, double b)
{
    if (a == b)
        return true;
    const double larger = std::max(std::fabs(a), std::fabs(b));
    const double ulp = std::nextafter(larger, std::numeric_limits<double>::infinity()) - larger;
    return std::fabs(a - b) <= 4 * ulp;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzSupport::startApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString dir = FuzzSupport::scratchDir();
    const QString path = dir + QStringLiteral("/kit.yaml");
    const QString copy = dir + QStringLiteral("/kit-written.yaml");
    FUZZ_CHECK(FuzzSupport::writeFile(path, QByteArray(reinterpret_cast<const char*>(data), int(size))));

    WBQCalibKit kit;
    kit.load_r = 50.0;
    if (!kit.readFromFile(path)) {
        FUZZ_CHECK(kit.load_r == 50.0 && kit.name.isEmpty());
        return 0;
    }
    FUZZ_CHECK(kit.name == path);
    for (int i = 0; i < FIELD_COUNT; ++i)
        FUZZ_CHECK(std::isfinite(*fields(kit, i)));

    FUZZ_CHECK(kit.writeToFile(copy));
    WBQCalibKit back;
    FUZZ_CHECK(back.readFromFile(copy));
    for (int i = 0; i < FIELD_COUNT; ++i) {
        if (!nearlyEqual(*fields(kit, i), *fields(back, i))) {
            std::fprintf(stderr, "kit value %d: %.17g read back as %.17g\n", i, *fields(kit, i), *fields(back, i));
            FUZZ_CHECK(false);
        }
    }
    return 0;
}
