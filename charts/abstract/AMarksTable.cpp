#include "AMarksTable.h"

#include "core/managers/stm/ZSettings.h"

#include <QDebug>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace ZChart {
namespace Abstract {

namespace {

const char* const kFontSizeNote = "Point size of font used in marks table";

} // namespace

AMarksTable::AMarksTable(const QString& qualified_name)
    : QWidget(nullptr)
    , _qualified_name(qualified_name)
{
    hide();
    _font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    _font.setStyleHint(QFont::TypeWriter, QFont::PreferDefault);
    _font.setPointSize(_font_size);
}

AMarksTable::~AMarksTable()
{
    delete _label;
}

void AMarksTable::buildLayout(const QMargins& content_margins)
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setStyleSheet(QStringLiteral("QScrollBar:vertical { width: 4px }"));
    grid->addWidget(scroll, 0, 0);
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(content_margins);
    _label = new QLabel(content);
    _label->setStyleSheet(QStringLiteral("background-color: transparent"));
    _label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    column->addWidget(_label);
    scroll->setWidget(content);
    applyTheme(_theme_index);
    applyFontSize();
    setStyleSheet(QStringLiteral("border: none; background-color: rgba(0, 0, 0, 0);"));
}

void AMarksTable::applyFontSize()
{
    _font.setPointSize(_font_size);
    if (_label)
        _label->setFont(_font);
}

void AMarksTable::applyTheme(int theme_index)
{
    _theme_index = theme_index;
    if (!_label)
        return;
    QPalette palette = _label->palette();
    palette.setColor(QPalette::WindowText, theme_index == 0 ? Qt::black : Qt::white);
    _label->setPalette(palette);
}

void AMarksTable::generateDefaultSettings(ZCore::ZSettings& settings)
{
    qInfo().noquote() << tag() << ">> " + _qualified_name + "::generateDefaultSettings..";
    settings.setValue(QStringLiteral("marks_table_font_size_NOTE"), kFontSizeNote);
    settings.setValue(QStringLiteral("marks_table_font_size"), DEFAULT_FONT_SIZE);
}

void AMarksTable::saveSettings(ZCore::ZSettings& settings)
{
    qInfo().noquote() << tag() << ">> " + _qualified_name + "::saveSettings..";
    settings.setValue(QStringLiteral("marks_table_font_size_NOTE"), kFontSizeNote);
    settings.setValue(QStringLiteral("marks_table_font_size"), _font_size);
}

void AMarksTable::restoreSettings(ZCore::ZSettings& settings)
{
    qInfo().noquote() << tag() << ">> " + _qualified_name + "::restoreSettings..";
    _font_size = settings.value<quint16>(QStringLiteral("marks_table_font_size"), DEFAULT_FONT_SIZE);
    applyFontSize();
}

} // namespace Abstract
} // namespace ZChart
