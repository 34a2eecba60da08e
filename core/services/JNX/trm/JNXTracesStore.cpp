/*
 * Binds the shared trace store template to JNX traces and gives it its directory key; the storing
 * itself is done by the base class.
 */
#include "JNXTracesStore.h"

#include "core/services/JNX/trm/JNXTraceData.h"

#include <QDebug>

// The one instantiation; the header's extern declaration keeps other units from making their own.
template class ZData::Abstract::TrM::TTracesStore<ZData::JNX::TrM::JNXTracesStore,
                                             ZData::JNX::TrM::JNXTraceData>;

namespace ZData {
namespace JNX {
namespace TrM {

JNXTracesStore::JNXTracesStore(QObject* parent)
    : QObject(parent)
{
    qDebug().noquote() << tag() << ">> ZData::JNX::TrM::JNXTracesStore::JNXTracesStore..";
    initDirs(QStringLiteral("TRACE_JNX_DIR"));
}

JNXTracesStore::~JNXTracesStore() {}

QString JNXTracesStore::tag() const
{
    static const QString the_tag = QStringLiteral("JNXTracesStore");
    return the_tag;
}

void JNXTracesStore::slotClearTraces()
{
    clearTraces();
}

} // namespace TrM
} // namespace JNX
} // namespace ZData
