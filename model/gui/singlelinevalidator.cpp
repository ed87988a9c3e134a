#include "model/gui/singlelinevalidator.h"

#include "model/singleline.h"

SingleLineValidator::SingleLineValidator(QObject *parent)
    : QValidator(parent)
{
}

QValidator::State SingleLineValidator::validate(QString &input, int &pos) const
{
    if (SingleLine::hasBreak(input)) {
        // A CR LF pair shrinks to one blank: the cursor moves back with the text before it.
        const QString before = SingleLine::of(input.left(pos));
        input = before + SingleLine::of(input.mid(pos));
        pos = int(before.size());
    }
    return Acceptable;
}

void SingleLineValidator::fixup(QString &input) const
{
    input = SingleLine::of(input);
}
