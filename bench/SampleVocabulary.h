#pragma once

#include <QString>

class SampleRandom;

// Words of the sample data: the names, titles and classifications that an office's
// application register is full of.
class SampleVocabulary
{
public:
    static QString personName(SampleRandom &random);
    // A company (株式会社…, …工業株式会社, 学校法人…) or now and then a private person.
    static QString applicant(SampleRandom &random);
    // One to four names joined by "、".
    static QString inventors(SampleRandom &random);
    // Title of an invention or device, or the article of a design (law kind 1, 2 or 3).
    static QString title(SampleRandom &random, int lawKind);
    // An IPC symbol such as "G06F 17/30".
    static QString patentClass(SampleRandom &random);
    // Nice classes of a trademark such as "第9類、第42類".
    static QString trademarkClasses(SampleRandom &random);
    // A free remark, sometimes over several lines.
    static QString remark(SampleRandom &random);
    // What was done about an intermediate-processing event.
    static QString reply(SampleRandom &random);
};
