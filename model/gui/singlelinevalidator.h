#pragma once

#include <QValidator>

// Keeps a line edit on one line: a pasted or programmatically set CR or LF
// becomes a blank, so that a comment can never break the data file's line.
class SingleLineValidator final : public QValidator
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SingleLineValidator)

public:
    explicit SingleLineValidator(QObject *parent = nullptr);

    State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;
};
