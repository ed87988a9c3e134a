#pragma once

#include <QObject>

#include <memory>

class MainWindow;
class QPrinter;

// Print and Export of the File menu: the table of the active tab on paper (or
// in a PDF file) and in a spreadsheet file.
class OutputCommands final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OutputCommands)

public:
    explicit OutputCommands(MainWindow &window);
    ~OutputCommands() override;

    // The printer the print dialog sets up; it keeps its settings between prints.
    QPrinter &printer();

    // Asks for a printer and prints; nothing for a tab without a table.
    void print();
    // Prints the active tab on printer as it is set up; false after a reported failure.
    bool printActive(QPrinter &printer);

    // Asks for a file name and exports the active tab.
    void exportActive();
    // Writes the active tab to path; false after a reported failure.
    bool exportTo(const QString &path);

private:
    MainWindow &m_window;
    std::unique_ptr<QPrinter> m_printer;
};
