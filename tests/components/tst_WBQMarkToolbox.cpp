#include "charts/WBQ/AWBQMarkMove.h"
#include "charts/WBQ/ZWBQChartConfig.h"
#include "charts/WBQ/ZWBQChartView.h"
#include "charts/WBQ/ZWBQMark.h"
#include "charts/WBQ/ZWBQMarkState.h"
#include "charts/WBQ/ZWBQMarksStore.h"
#include "charts/WBQ/ZWBQMarksTable.h"
#include "charts/WBQ/config/WBQConfigDTF.h"
#include "core/common/EnumPrinter.h"
#include "core/common/ObjectPool.h"
#include "core/managers/MLocalization.h"
#include "core/services/WBQ/SWBQDataScan.h"
#include "core/services/WBQ/SWBQTraces.h"
#include "core/services/WBQ/ds/WBQRangeSliced.h"
#include "core/services/WBQ/trm/WBQTraceData.h"
#include "core/services/WBQ/trm/WBQTracesStore.h"
#include "support/ColorDialogAnswer.h"
#include "support/TestRegistry.h"
#include "support/WbqChartViewsFixture.h"
#include "ui/components/ClampedLineEdit.h"
#include "ui/components/WBQ/WBQMarkToolBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <memory>

using ZChart::WBQ::EWBQChartTargetUnits;
using ZChart::WBQ::EWBQChartType;
using ZChart::WBQ::EWBQMarkType;
using ZChart::WBQ::ZWBQChartView;
using ZChart::WBQ::ZWBQMark;
using ZChart::WBQ::ZWBQMarksStore;
using ZChart::WBQ::ZWBQMarkState;
using ZData::WBQ::EWBQScanChannels;
using ZData::WBQ::SWBQTraces;
using Ui::Components::ClampedLineEdit;
using Ui::Components::WBQ::WBQMarkToolbox;

namespace {

// The default sweep: 1000 points from 1000 to 3000 MHz.
constexpr double kStepMHz = 2000.0 / 999.0;

// A mark sits on the point nearest to the value or on the one below.
bool isNextTo(double mhz, double value)
{
    return std::fabs(mhz - value) < kStepMHz + 1e-9;
}

ZData::WBQ::TrM::WBQTracesStore* tracesStore()
{
    return SWBQTraces::instance()->getTracesStore();
}

void sendFocus(QWidget* widget, QEvent::Type type)
{
    QFocusEvent event(type, Qt::TabFocusReason);
    QCoreApplication::sendEvent(widget, &event);
}

QColor buttonColor(const QPushButton* button)
{
    return button->palette().color(QPalette::Button);
}

QString typeText(EWBQMarkType type)
{
    return ZCore::EnumPrinter<EWBQMarkType>::toString(type);
}

QString unitText(EWBQChartTargetUnits units)
{
    return ZCore::EnumPrinter<EWBQChartTargetUnits>::toString(units);
}

// The widgets of a shown toolbox, found as a user finds them: by their
// place and their texts.
struct Parts {
    QPushButton* configure = nullptr;
    QPushButton* select = nullptr;
    QComboBox* type = nullptr;
    ClampedLineEdit* edit = nullptr;
    QGroupBox* panel = nullptr;
    QPushButton* remove = nullptr;
    QComboBox* series = nullptr;
    QCheckBox* reference = nullptr;
    QCheckBox* delta = nullptr;
    QCheckBox* chained = nullptr;
    QPushButton* default_color = nullptr;
    QPushButton* selected_color = nullptr;
    QPushButton* reset = nullptr;
    QLabel* units = nullptr;

    explicit Parts(WBQMarkToolbox* toolbox)
    {
        for (QLabel* label : toolbox->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (!label->isHidden())
                units = label;
        }
        panel = toolbox->findChild<QGroupBox*>();
        edit = toolbox->findChild<ClampedLineEdit*>();
        for (QComboBox* combo : toolbox->findChildren<QComboBox*>())
            (combo->parent() == toolbox ? type : series) = combo;
        for (QCheckBox* box : toolbox->findChildren<QCheckBox*>()) {
            if (box->text() == qtTrId("ql_marktoolbox_is_mark_ref"))
                reference = box;
            else if (box->text() == qtTrId("ql_marktoolbox_is_mark_delta"))
                delta = box;
            else if (box->text() == qtTrId("ql_marktoolbox_is_mark_chained"))
                chained = box;
        }
        for (QPushButton* button : toolbox->findChildren<QPushButton*>()) {
            if (button->parent() == toolbox)
                (button->text().isEmpty() ? configure : select) = button;
            else if (button->text() == qtTrId("ql_marktoolbox_btn_remove_title"))
                remove = button;
            else if (button->text() == qtTrId("ql_marktoolbox_colors_reset"))
                reset = button;
            else if (button->isHidden())
                selected_color = button;
            else
                default_color = button;
        }
    }

    bool complete() const
    {
        return configure && select && type && edit && panel && remove && series && reference && delta && chained
            && default_color && selected_color && reset && units;
    }
};

// Types the text over the edit's content and submits it with Return, or by
// leaving the field.
void typeInto(ClampedLineEdit* edit, const QString& text, bool by_focus_out = false)
{
    sendFocus(edit, QEvent::FocusIn);
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    else
        QTest::keyClicks(edit, text);
    if (by_focus_out)
        sendFocus(edit, QEvent::FocusOut);
    else
        QTest::keyClick(edit, Qt::Key_Return);
}

} // namespace

class TestWBQMarkToolbox : public QObject {
    Q_OBJECT

    TestSupport::WbqChartViewsFixture* _fixture = nullptr;
    std::vector<std::unique_ptr<WBQMarkToolbox>> _toolboxes;

    // A swept view of the channel and type.
    ZWBQChartView* sweptView(EWBQChartType type = EWBQChartType::LOG_MAG, int corner = 0)
    {
        ZWBQChartView* view = _fixture->addView(corner, EWBQScanChannels::S11, type);
        if (!view || !_fixture->sweepOnce())
            return nullptr;
        return view;
    }

    // A toolbox bound as the markers page binds it, and shown.
    WBQMarkToolbox* boundToolbox(ZWBQChartView* view, ZWBQMark* mark)
    {
        _toolboxes.emplace_back(new WBQMarkToolbox(int(_toolboxes.size())));
        WBQMarkToolbox* toolbox = _toolboxes.back().get();
        toolbox->setChartView(view);
        toolbox->setMark(mark);
        toolbox->show();
        return toolbox;
    }

private slots:
    void initTestCase()
    {
        _fixture = new TestSupport::WbqChartViewsFixture(this);
        QVERIFY(_fixture->setUp());
    }

    void cleanupTestCase() { _fixture->tearDown(); }

    void cleanup()
    {
        _toolboxes.clear();
        _fixture->resetViews();
        tracesStore()->slotClearTraces();
    }

    // The toolbox shows its mark: label, type, place on the axis, unit.
    void showsTheBoundMark()
    {
        ZWBQChartView* view = sweptView();
        QVERIFY(view);
        ZWBQMark* mark = view->getMarksStore()->createMark(2000.0, false);
        QVERIFY(mark);
        WBQMarkToolbox* toolbox = boundToolbox(view, mark);
        const Parts parts(toolbox);
        QVERIFY(parts.complete());
        QCOMPARE(toolbox->getMark(), mark);
        QCOMPARE(parts.select->text(), QStringLiteral("M1"));
        QCOMPARE(parts.type->currentText(), typeText(mark->getType()));
        QCOMPARE(parts.edit->text(), QString::number(mark->state()->getFrequency().mhz(), 'f', 2));
        QVERIFY(isNextTo(mark->state()->getFrequency().mhz(), 2000.0));
        QCOMPARE(parts.series->count(), 1);
        QCOMPARE(parts.series->itemText(0), qtTrId("ql_pmark_comb_add_mark_series_main"));
        QVERIFY(parts.panel->isHidden());
    }

    // Return moves the mark to the nearest point of the typed value, a value
    // outside the sweep is clamped to its edge first.
    void typedPositionMovesTheMark_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("mhz");
        QTest::newRow("inside") << "1500" << "1500.00" << 1500.0;
        QTest::newRow("decimals") << "2345.67" << "2345.67" << 2345.67;
        QTest::newRow("decimal comma") << "1500,5" << "1500.50" << 1500.5;
        QTest::newRow("above the sweep") << "5000" << "3000.00" << 3000.0;
        QTest::newRow("below the sweep") << "500" << "1000.00" << 1000.0;
    }

    void typedPositionMovesTheMark()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(double, mhz);
        ZWBQChartView* view = sweptView();
        QVERIFY(view);
        ZWBQMark* mark = view->getMarksStore()->createMark(2000.0, false);
        WBQMarkToolbox* toolbox = boundToolbox(view, mark);
        const Parts parts(toolbox);
        typeInto(parts.edit, typed);
        QCOMPARE(parts.edit->text(), shown);
        const double got = mark->state()->getFrequency().mhz();
        QVERIFY2(isNextTo(got, mhz), qPrintable(QString::number(got, 'f', 6)));
        QCOMPARE(mark->getPos().x(), view->getLiveSeries()->at(mark->moveStrategy()->getIndex()).x());
        // Once the field is left, it shows where the mark really is.
        sendFocus(parts.edit, QEvent::FocusOut);
        emit mark->signalChangedPos();
        QCOMPARE(parts.edit->text(), QString::number(got, 'f', 2));
    }

    // A value reaches the mark in whatever separator the field took, also
    // when the field is left instead of Return; a field left without a
    // number leaves the mark where it was.
    void submittedTextIsReadAsTheFieldTookIt_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("by_focus_out");
        QTest::addColumn<double>("mhz");
        QTest::newRow("point, field left") << "1500.5" << true << 1500.5;
        QTest::newRow("comma, field left") << "1500,5" << true << 1500.5;
        QTest::newRow("apostrophe, field left") << "2500'25" << true << 2500.25;
        QTest::newRow("emptied, Return") << "" << false << 2000.0;
        QTest::newRow("emptied, field left") << "" << true << 2000.0;
    }

    void submittedTextIsReadAsTheFieldTookIt()
    {
        QFETCH(QString, typed);
        QFETCH(bool, by_focus_out);
        QFETCH(double, mhz);
        ZWBQChartView* view = sweptView();
        QVERIFY(view);
        ZWBQMark* mark = view->getMarksStore()->createMark(2000.0, false);
        WBQMarkToolbox* toolbox = boundToolbox(view, mark);
        typeInto(Parts(toolbox).edit, typed, by_focus_out);
        const double got = mark->state()->getFrequency().mhz();
        QVERIFY2(isNextTo(got, mhz), qPrintable(QString::number(got, 'f', 6)));
    }

    // A delta mark's field holds its signed offset from the reference mark,
    // takes -9999 .. 9999 and moves the mark to reference + offset; the
    // other marks cannot become the reference meanwhile.
    void deltaMarkShowsAndTakesItsOffset()
    {
        ZWBQChartView* view = sweptView();
        QVERIFY(view);
        ZWBQMarksStore* store = view->getMarksStore();
        ZWBQMark* reference = store->createMark(1500.0, false);
        ZWBQMark* delta = store->createMark(2000.0, false);
        ZWBQMark* other = store->createMark(2500.0, false);
        const Parts ref_parts(boundToolbox(view, reference));
        const Parts delta_parts(boundToolbox(view, delta));
        const Parts other_parts(boundToolbox(view, other));

        ref_parts.reference->click();
        QCOMPARE(reference->getModType(), ZWBQMarkState::MOD_REFERENCE);
        QCOMPARE(ref_parts.select->text(), QStringLiteral("R"));
        QVERIFY(ref_parts.reference->isChecked());
        QVERIFY(!ref_parts.delta->isEnabled());
        QVERIFY(!delta_parts.reference->isEnabled());
        QVERIFY(!other_parts.reference->isEnabled());
        QVERIFY(delta_parts.delta->isEnabled());

        delta_parts.delta->click();
        QCOMPARE(delta->getModType(), ZWBQMarkState::MOD_DELTA);
        QCOMPARE(delta_parts.select->text(), QStringLiteral("D1"));
        const double f_ref = reference->state()->getFrequency().mhz();
        const double offset = delta->state()->getFrequency().mhz() - f_ref;
        QCOMPARE(delta_parts.edit->text(), QLatin1Char('+') + QString::number(offset, 'f', 2));
        QVERIFY(!delta_parts.reference->isEnabled());

        typeInto(delta_parts.edit, QStringLiteral("-250"));
        QCOMPARE(delta_parts.edit->text(), QStringLiteral("-250.00"));
        double got = delta->state()->getFrequency().mhz();
        QVERIFY2(isNextTo(got, f_ref - 250.0), qPrintable(QString::number(got, 'f', 6)));
        // Beyond the offset range: clamped to -9999, the mark goes to the start.
        typeInto(delta_parts.edit, QStringLiteral("-12000"));
        QCOMPARE(delta_parts.edit->text(), QStringLiteral("-9999.00"));
        QCOMPARE(delta->moveStrategy()->getIndex(), 0);

        // Back to an ordinary mark: the field holds the value again.
        delta_parts.delta->click();
        QCOMPARE(delta->getModType(), ZWBQMarkState::NONE);
        sendFocus(delta_parts.edit, QEvent::FocusOut);
        emit delta->signalChangedPos();
        QCOMPARE(delta_parts.edit->text(), QString::number(delta->state()->getFrequency().mhz(), 'f', 2));

        // The reference goes: a mark without modifier may become it again.
        store->removeMark(reference, true);
        QVERIFY(other_parts.reference->isEnabled());
        QVERIFY(other_parts.delta->isEnabled());
    }

    // The select button selects its mark and wears the mark's colour:
    // selected or default.
    void selectButtonSelectsTheMark()
    {
        ZWBQChartView* view = sweptView();
        QVERIFY(view);
        ZWBQMarksStore* store = view->getMarksStore();
        ZWBQMark* first = store->createMark(1500.0, false);
        ZWBQMark* second = store->createMark(2500.0, false);
        const Parts first_parts(boundToolbox(view, first));
        const Parts second_parts(boundToolbox(view, second));
        QCOMPARE(store->selectedMark(), second);
        QCOMPARE(buttonColor(second_parts.select), second->state()->getSelectedOutlineColor());
        QCOMPARE(buttonColor(first_parts.select), first->state()->getDefaultOutlineColor());

        first_parts.select->click();
        QCOMPARE(store->selectedMark(), first);
        QCOMPARE(buttonColor(first_parts.select), first->state()->getSelectedOutlineColor());
        QCOMPARE(buttonColor(second_parts.select), second->state()->getDefaultOutlineColor());
        QVERIFY(first->state()->getDefaultOutlineColor() != first->state()->getSelectedOutlineColor());
    }

    // The type combo lists the chart type's mark types in order and sets
    // the mark's type; automatically placed types lock the field.
    void typeComboSetsTheMarkType()
    {
        ZWBQChartView* view = sweptView();
        QVERIFY(view);
        ZWBQMark* mark = view->getMarksStore()->createMark(2000.0, false);
        const Parts parts(boundToolbox(view, mark));
        const QVector<EWBQMarkType> types = ZChart::WBQ::ZWBQChartConfig::markTypesForChartType(EWBQChartType::LOG_MAG);
        QCOMPARE(parts.type->count(), types.size());
        for (int i = 0; i < types.size(); ++i) {
            QCOMPARE(parts.type->itemText(i), typeText(types.at(i)));
            QCOMPARE(parts.type->itemData(i).toInt(), int(types.at(i)));
        }
        QVERIFY(types.contains(EWBQMarkType::MAX_VALUE));
        parts.type->setCurrentIndex(types.indexOf(EWBQMarkType::MAX_VALUE));
        QCOMPARE(mark->getType(), EWBQMarkType::MAX_VALUE);
        QVERIFY(!parts.edit->isEnabled());
        parts.type->setCurrentIndex(types.indexOf(EWBQMarkType::TRACE));
        QCOMPARE(mark->getType(), EWBQMarkType::TRACE);
        QVERIFY(parts.edit->isEnabled());

        // Another chart type: its list, the mark's type still selected.
        view->setChartType(EWBQChartType::SMITH);
        const QVector<EWBQMarkType> smith = ZChart::WBQ::ZWBQChartConfig::markTypesForChartType(EWBQChartType::SMITH);
        QCOMPARE(parts.type->count(), smith.size());
        for (int i = 0; i < smith.size(); ++i)
            QCOMPARE(parts.type->itemText(i), typeText(smith.at(i)));
        QCOMPARE(parts.type->currentText(), typeText(mark->getType()));
    }

    // The colour buttons: a first custom default colour makes the selected
    // colour custom too; a cancelled dialog changes nothing; reset keeps
    // the custom colours stored but shows the mark's own ones.
    void colourButtonsSetAndResetCustomColours()
    {
        ZWBQChartView* view = sweptView();
        QVERIFY(view);
        ZWBQMarksStore* store = view->getMarksStore();
        ZWBQMark* mark = store->createMark(2000.0, false);
        store->createMark(2500.0, false);
        const Parts parts(boundToolbox(view, mark));
        ZWBQMarkState* state = mark->state();
        QCOMPARE(buttonColor(parts.default_color), state->getDefaultOutlineColor());

        TestSupport::ColorDialogAnswer::answerNext(QColor());
        parts.default_color->click();
        QVERIFY(!state->isCustomOutlineColorsUsed());
        QVERIFY(!state->getCustomDefaultOutlineColor().isValid());

        const QColor chosen(12, 34, 56);
        TestSupport::ColorDialogAnswer::answerNext(chosen);
        parts.default_color->click();
        QVERIFY(state->isCustomOutlineColorsUsed());
        QCOMPARE(state->getCustomDefaultOutlineColor(), chosen);
        QCOMPARE(state->getCustomSelectedOutlineColor(), state->getSelectedOutlineColor());
        QCOMPARE(buttonColor(parts.default_color), chosen);
        QCOMPARE(state->getCurrentOutlineColor(), chosen);

        parts.reset->click();
        QVERIFY(!state->isCustomOutlineColorsUsed());
        QCOMPARE(state->getCustomDefaultOutlineColor(), chosen);
        QCOMPARE(buttonColor(parts.default_color), state->getDefaultOutlineColor());
        QCOMPARE(buttonColor(parts.selected_color), state->getSelectedOutlineColor());
        QCOMPARE(state->getCurrentOutlineColor(), state->getDefaultOutlineColor());
    }

    // The remove button removes the mark and hides its toolbox; whatever
    // the store does after deleting the mark (select another, clear, a new
    // sweep) never reaches the deleted mark through the toolbox.
    void removedMarkIsNeverTouchedAgain_data()
    {
        QTest::addColumn<bool>("clear_store");
        QTest::newRow("remove button") << false;
        QTest::newRow("store cleared, then a sweep") << true;
    }

    void removedMarkIsNeverTouchedAgain()
    {
        QFETCH(bool, clear_store);
        ZWBQChartView* view = sweptView();
        QVERIFY(view);
        ZWBQMarksStore* store = view->getMarksStore();
        ZWBQMark* first = store->createMark(1500.0, false);
        ZWBQMark* second = store->createMark(2500.0, false);
        WBQMarkToolbox* toolbox = boundToolbox(view, second);
        if (clear_store) {
            store->clear();
            QVERIFY(_fixture->sweepOnce());
        } else {
            Parts(toolbox).remove->click();
            QCOMPARE(store->count(), 1);
            QCOMPARE(store->selectedMark(), first);
            QVERIFY(toolbox->isHidden());
        }
        QVERIFY(!toolbox->getMark());
        store->selectMark(store->createMark(2000.0, false));
        QVERIFY(_fixture->sweepOnce());
    }

    // A toolbox returned to the pool keeps no link to its mark, view,
    // store, table, range or the language; the next user gets it hidden.
    void poolReuseLeavesNothingBound()
    {
        ZWBQChartView* view = sweptView();
        QVERIFY(view);
        ZWBQMark* mark = view->getMarksStore()->createMark(2000.0, false);
        ZCore::ObjectPool<WBQMarkToolbox> pool(2);
        WBQMarkToolbox* toolbox = pool.acquire();
        toolbox->setChartView(view);
        toolbox->setMark(mark);
        toolbox->show();
        Parts(toolbox).configure->click();
        pool.release(toolbox);

        QVERIFY(toolbox->isHidden());
        QVERIFY(!toolbox->getMark());
        const QList<QObject*> senders{mark,
                                      view,
                                      view->getMarksStore(),
                                      view->getMarksTable(),
                                      ZData::WBQ::SWBQDataScan::instance()->getRangeSliced(),
                                      ZCore::MLocalization::instance()};
        for (QObject* sender : senders)
            QVERIFY2(!QObject::disconnect(sender, nullptr, toolbox, nullptr), sender->metaObject()->className());

        // Handed out again after the other item, it opens folded and blank.
        QVERIFY(pool.acquire() != toolbox);
        QCOMPARE(pool.acquire(), toolbox);
        ZWBQMark* next = view->getMarksStore()->createMark(2500.0, false);
        toolbox->setChartView(view);
        toolbox->setMark(next);
        toolbox->show();
        const Parts parts(toolbox);
        QVERIFY(parts.panel->isHidden());
        QCOMPARE(parts.select->text(), QStringLiteral("M2"));
    }

    // Series entry n + 1 is stored trace n, also for traces stored before the
    // toolbox was built; removing a trace removes its entry, clearing leaves
    // "main", and neither moves the mark through the combo.
    void seriesComboFollowsTheStoredTraces()
    {
        ZWBQChartView* view = sweptView();
        QVERIFY(view);
        QVERIFY(SWBQTraces::instance()->saveScanToMemory(EWBQScanChannels::BOTH));
        ZWBQMark* mark = view->getMarksStore()->createMark(2000.0, false);
        const Parts parts(boundToolbox(view, mark));
        QVERIFY(SWBQTraces::instance()->saveScanToMemory(EWBQScanChannels::BOTH));
        QCOMPARE(parts.series->count(), 3);
        QCOMPARE(parts.series->itemText(1), tracesStore()->getTrace(0)->getName());
        QCOMPARE(parts.series->itemText(2), tracesStore()->getTrace(1)->getName());

        parts.series->setCurrentIndex(2);
        QCOMPARE(mark->getSeriesIndex(), quint16(2));

        tracesStore()->removeTrace(0);
        QCOMPARE(parts.series->count(), 2);
        QCOMPARE(mark->getSeriesIndex(), quint16(1));
        QCOMPARE(parts.series->currentIndex(), 1);

        tracesStore()->slotClearTraces();
        QCOMPARE(parts.series->count(), 1);
        QCOMPARE(parts.series->currentIndex(), 0);
    }

    // On the DTF chart the field takes a place in the DTF window, in the
    // window's unit, and clamps to its end.
    void dtfMarkTakesAPlaceInTheWindow()
    {
        ZWBQChartView* view = sweptView(EWBQChartType::DTF);
        QVERIFY(view);
        const ZChart::WBQ::Config::WBQConfigDTF* dtf = view->getChartConfig()->getDTFConfig();
        const double start = dtf->getStart();
        const double stop = dtf->getStop();
        QVERIFY(stop > start);
        ZWBQMark* mark = view->getMarksStore()->createMark((start + stop) / 2, false);
        QVERIFY(mark);
        const Parts parts(boundToolbox(view, mark));
        QCOMPARE(parts.units->text(), unitText(view->getTargetUnits()));
        QVERIFY(parts.units->text() != unitText(EWBQChartTargetUnits::FREQUENCY));
        QCOMPARE(parts.edit->text(), QString::number(mark->moveStrategy()->getValue(), 'f', 2));

        typeInto(parts.edit, QStringLiteral("99999"));
        QCOMPARE(parts.edit->text(), QString::number(stop, 'f', 2));
        const double got = mark->moveStrategy()->getValue();
        QVERIFY2(got > (start + stop) / 2 && got <= stop + 1e-9, qPrintable(QString::number(got, 'f', 6)));

        // Back on a frequency chart: megahertz and the sweep's range.
        view->setChartType(EWBQChartType::LOG_MAG);
        QCOMPARE(parts.units->text(), unitText(EWBQChartTargetUnits::FREQUENCY));
        typeInto(parts.edit, QStringLiteral("5000"));
        QCOMPARE(parts.edit->text(), QStringLiteral("3000.00"));
    }

    // A new language reaches every text of a bound toolbox.
    void languageChangeRetranslates()
    {
        ZWBQChartView* view = sweptView();
        QVERIFY(view);
        ZWBQMark* mark = view->getMarksStore()->createMark(2000.0, false);
        const Parts parts(boundToolbox(view, mark));
        ZCore::MLocalization* localization = ZCore::MLocalization::instance();
        QVERIFY(localization->loadLanguage(localization->translationFilePath(QStringLiteral("ru"))));
        const bool russian = parts.reference->text() == QStringLiteral("Опорный")
            && parts.delta->text() == QStringLiteral("Дельта") && parts.chained->text() == QStringLiteral("Связанный")
            && parts.remove->text() == QStringLiteral("Удалить")
            && parts.series->itemText(0) == QStringLiteral("основная")
            && parts.reset->text() == QStringLiteral("Сбросить цвет")
            && parts.units->text() == unitText(EWBQChartTargetUnits::FREQUENCY)
            && parts.type->currentText() == typeText(mark->getType());
        QVERIFY(localization->loadLanguage(localization->translationFilePath(QStringLiteral("en"))));
        QVERIFY(russian);
        QCOMPARE(parts.reference->text(), QStringLiteral("Reference"));
        QCOMPARE(parts.chained->text(), QStringLiteral("Coupled"));
    }

    // The settings panel opens with the configure button and is folded
    // again whenever the toolbox is hidden or shown.
    void panelFoldsWhenShownAgain()
    {
        ZWBQChartView* view = sweptView();
        QVERIFY(view);
        ZWBQMark* mark = view->getMarksStore()->createMark(2000.0, false);
        WBQMarkToolbox* toolbox = boundToolbox(view, mark);
        const Parts parts(toolbox);
        parts.configure->click();
        QVERIFY(!parts.panel->isHidden());
        parts.chained->click();
        QVERIFY(mark->isChained());
        QVERIFY(view->getMarksStore()->chainedIndices().contains(0));
        toolbox->hide();
        toolbox->show();
        QVERIFY(parts.panel->isHidden());
        QVERIFY(parts.chained->isChecked());
        parts.configure->click();
        parts.configure->click();
        QVERIFY(parts.panel->isHidden());
    }
};

TESSALY_TEST_CLASS(TestWBQMarkToolbox)
#include "tst_WBQMarkToolbox.moc"
