/*
 * Builds the Start-up settings page: one check box per start-up option, and for the data file and
 * the monitor file an edit with a browse button. load copies the options into m_options and paints
 * them. Each click goes through clicked, which writes the option into m_options with set and then
 * repaints every box from m_options, so the boxes always show m_options rather than their own
 * click state. store hands m_options and both paths back. applyTexts gives the boxes and buttons
 * their captions, which the constructor leaves empty.
 */
#include "shell/gui/settings/appsetupstartuppage.h"

#include "shell/gui/settings/filechoice.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {

using Option = StartupOptions::Option;

} // namespace

AppSetupStartupPage::AppSetupStartupPage(const QStringList &texts, QWidget *parent)
    : QWidget(parent)
    , m_texts(texts)
    , m_dataEdit(new QLineEdit(this))
    , m_dataButton(new QPushButton(this))
    , m_monitorEdit(new QLineEdit(this))
    , m_monitorButton(new QPushButton(this))
{
    setObjectName(QStringLiteral("StartUpPage"));
    m_dataEdit->setObjectName(QStringLiteral("DataEdit"));
    m_dataButton->setObjectName(QStringLiteral("OpenDataButton"));
    m_monitorEdit->setObjectName(QStringLiteral("MonitorEdit"));
    m_monitorButton->setObjectName(QStringLiteral("OpenMonitorButton"));
    for (QPushButton *button : {m_dataButton, m_monitorButton})
        button->setAutoDefault(false);

    auto *layout = new QGridLayout(this);
    int row = 0;
    // Five plain options take one row each, spanning all three columns; this order is the order of
    // m_boxes and so of the text entries in applyTexts.
    for (const auto &[name, option] : {std::pair{"WelcomeBox", Option::Welcome}, std::pair{"LoginBox", Option::Login},
                                       std::pair{"DownloadBox", Option::Download}, std::pair{"OnlineBox", Option::Online},
                                       std::pair{"MonitorBox", Option::Monitor}})
        layout->addWidget(addOption(name, option), row++, 0, 1, 3);
    // Each open-file option takes a full row, with its path edit and browse button on the next row
    // in columns 1 and 2, under a 20-pixel column 0 that indents them below the box.
    layout->addWidget(addOption("OpenDataBox", Option::OpenDataFile), row++, 0, 1, 3);
    layout->addWidget(m_dataEdit, row, 1);
    layout->addWidget(m_dataButton, row++, 2);
    layout->addWidget(addOption("OpenMonitorBox", Option::OpenMonitorFile), row++, 0, 1, 3);
    layout->addWidget(m_monitorEdit, row, 1);
    layout->addWidget(m_monitorButton, row++, 2);
    layout->setColumnMinimumWidth(0, 20);
    layout->setColumnStretch(1, 1);
    // The stretch on the row after the last one keeps the options packed at the top of the page.
    layout->setRowStretch(row, 1);

    FileChoice::connectButton(m_dataButton, m_dataEdit, FileChoice::Kind::DataFile);
    FileChoice::connectButton(m_monitorButton, m_monitorEdit, FileChoice::Kind::MonitorFile);
}

QCheckBox *AppSetupStartupPage::addOption(const char *name, StartupOptions::Option option)
{
    auto *box = new QCheckBox(this);
    box->setObjectName(QLatin1String(name));
    // The box is kept with its option so that showOptions can set each box from m_options.
    m_boxes.append({box, option});
    // Only a click by the user applies the exclusions, as the rules describe a click.
    connect(box, &QCheckBox::clicked, this, [this, option](bool checked) { clicked(option, checked); });
    return box;
}

void AppSetupStartupPage::applyTexts()
{
    // One text entry per box, in the order addOption was called: the five plain options, then the
    // data file option, then the monitor file option; the constructor adds exactly these seven
    // boxes.
    const QList<int> entries = {173, 184, 270, 271, 272, 273, 274};
    for (int i = 0; i < m_boxes.size(); ++i)
        m_boxes.at(i).first->setText(m_texts.value(entries.at(i)));
    // Both browse buttons share one caption entry.
    m_dataButton->setText(m_texts.value(275));
    m_monitorButton->setText(m_texts.value(275));
}

void AppSetupStartupPage::load(const AppSetupValues &values)
{
    m_options = values.startup;
    m_dataEdit->setText(values.openDataPath);
    m_monitorEdit->setText(values.openMonitorPath);
    showOptions();
}

void AppSetupStartupPage::store(AppSetupValues &values) const
{
    values.startup = m_options;
    values.openDataPath = m_dataEdit->text();
    values.openMonitorPath = m_monitorEdit->text();
}

void AppSetupStartupPage::clicked(StartupOptions::Option option, bool checked)
{
    // All boxes are redrawn after set, so any other option that set changed along with this one
    // shows at once.
    m_options.set(option, checked);
    showOptions();
}

void AppSetupStartupPage::showOptions()
{
    for (const auto &[box, option] : std::as_const(m_boxes))
        box->setChecked(m_options.value(option));
    // The path edit and browse button of each file are enabled only while its open-file option is
    // set.
    m_dataEdit->setEnabled(m_options.openDataFile);
    m_dataButton->setEnabled(m_options.openDataFile);
    m_monitorEdit->setEnabled(m_options.openMonitorFile);
    m_monitorButton->setEnabled(m_options.openMonitorFile);
}
