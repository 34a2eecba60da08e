/*
 * Keeps one process-wide pointer to the installed lister and falls back to the system's while it
 * is null. setCurrent() hands back the previous pointer, so a caller can put it back later.
 */
#include "ISerialPortLister.h"

#include "core/managers/dmi/SystemSerialPortLister.h"

namespace ZData {
namespace DMI {

namespace {

ISerialPortLister*& installed()
{
    static ISerialPortLister* the_lister = nullptr;
    return the_lister;
}

} // namespace

ISerialPortLister* ISerialPortLister::current()
{
    static SystemSerialPortLister system_lister;
    ISerialPortLister* lister = installed();
    return lister ? lister : &system_lister;
}

ISerialPortLister* ISerialPortLister::setCurrent(ISerialPortLister* lister)
{
    ISerialPortLister* previous = installed();
    installed() = lister;
    return previous;
}

} // namespace DMI
} // namespace ZData
