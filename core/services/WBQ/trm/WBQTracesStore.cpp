/*
 * Binds the shared trace store template to the WBQ trace type and adds the QObject side, through
 * which a slot can clear the store.
 */
#include "WBQTracesStore.h"

#include "core/services/WBQ/trm/WBQTraceData.h"

#include <QDebug>

// The header declares this instantiation extern, so other units link against the code generated
// here.
template class ZData::Abstract::TrM::TTracesStore<ZData::WBQ::TrM::WBQTracesStore,
                                             ZData::WBQ::TrM::WBQTraceData>;

namespace ZData {
namespace WBQ {
namespace TrM {

WBQTracesStore::WBQTracesStore(QObject* parent)
    : QObject(parent)
{
    qDebug().noquote() << tag() << ">> ZData::WBQ::TrM::WBQTracesStore::WBQTracesStore..";
    initDirs(QStringLiteral("TRACE_WBQ_DIR"));
}

WBQTracesStore::~WBQTracesStore() {}

QString WBQTracesStore::tag() const
{
    static const QString the_tag = QStringLiteral("WBQTracesStore");
    return the_tag;
}

void WBQTracesStore::slotClearTraces()
{
    clearTraces();
}

} // namespace TrM
} // namespace WBQ
} // namespace ZData
