/*
 * Stores the form's numbered items in five parallel arrays, one per value kind, and serialises
 * them through one ordered slot table. layout() fixes the file order of every value, including
 * empty placeholder slots, and the version each slot appears in. kinds() derives from it the array
 * each item belongs to, and the typed accessors read and write only that array. write() emits
 * every slot of CurrentVersion, and read() walks the same table, stopping at the first slot newer
 * than the stored version.
 */
#include "document/PSIFormData.h"

#include "core/Archive.h"

#include <QDateTime>

#include <vector>

namespace helixor
{

namespace
{

using Kind = CPSIFormData::Kind;

// One entry of the record layout: an item (0 for a slot that is written empty
// and skipped when read) of a kind, present from a record version on.
struct Slot {
    Kind kind;
    int item;
    // Slots are kept in nondecreasing fromVersion order; read() relies on this when it stops at
    // the first slot newer than the record.
    int fromVersion;
};

// Bounds are inclusive: addRange(l, T, 1, 6, 1) appends six text slots, items 1 to 6.
void addRange(std::vector<Slot> &l, Kind kind, int first, int last, int from)
{
    for (int i = first; i <= last; ++i)
        l.push_back({kind, i, from});
}

const std::vector<Slot> &layout()
{
    // Built once on first use. The push order is the file order, so an entry moved, removed or
    // inserted before the end changes how existing files are read. Item 0 entries hold the places
    // of values that are written empty and dropped on read.
    static const std::vector<Slot> table = [] {
        std::vector<Slot> l;
        const Kind T = Kind::Text, I = Kind::Int, D = Kind::Double, Dt = Kind::Date,
                   Tm = Kind::Time;
        l.push_back({T, 0, 1});
        l.push_back({Tm, 0, 1});
        addRange(l, T, 1, 6, 1);
        l.push_back({T, 0, 1});
        l.push_back({T, 7, 1});
        l.push_back({T, 0, 1});
        l.push_back({Tm, 0, 1});
        l.push_back({Tm, 0, 1});
        l.push_back({T, 0, 1});
        addRange(l, T, 8, 12, 1);
        addRange(l, I, 13, 18, 1);
        addRange(l, T, 19, 20, 1);
        addRange(l, I, 21, 22, 1);
        addRange(l, T, 23, 25, 1);
        l.push_back({I, 26, 1});
        addRange(l, T, 27, 29, 1);
        l.push_back({I, 30, 1});
        addRange(l, T, 31, 34, 1);
        addRange(l, I, 35, 37, 1);
        l.push_back({T, 38, 1});
        addRange(l, I, 39, 40, 1);
        l.push_back({Tm, 41, 1});
        addRange(l, T, 42, 44, 1);
        l.push_back({I, 45, 1});
        l.push_back({T, 0, 1});
        l.push_back({T, 0, 1});
        l.push_back({I, 46, 1});
        // From here slots exist only from version 2: a version-1 record ends after item 46 and
        // leaves items 47 onward at their current values.
        addRange(l, I, 47, 61, 2);
        addRange(l, T, 62, 65, 2);
        l.push_back({I, 66, 2});
        addRange(l, T, 67, 69, 2);
        addRange(l, I, 70, 71, 2);
        l.push_back({Tm, 72, 2});
        addRange(l, I, 73, 74, 2);
        addRange(l, I, 75, 76, 3);
        l.push_back({Dt, 77, 4});
        l.push_back({D, 78, 4});
        l.push_back({T, 79, 4});
        addRange(l, D, 80, 81, 4);
        l.push_back({T, 82, 4});
        addRange(l, D, 83, 84, 4);
        addRange(l, T, 85, 86, 4);
        addRange(l, D, 87, 88, 4);
        addRange(l, T, 89, 90, 4);
        l.push_back({Dt, 91, 4});
        addRange(l, D, 92, 93, 4);
        l.push_back({T, 94, 4});
        addRange(l, T, 95, 99, 5);
        l.push_back({T, 100, 6});
        addRange(l, I, 101, 102, 6);
        l.push_back({T, 103, 7});
        l.push_back({T, 104, 8});
        return l;
    }();
    return table;
}

const std::array<Kind, CPSIFormData::ItemCount + 1> &kinds()
{
    // Index 0 stays Text. Placeholder slots are skipped so their item number 0 overwrites nothing,
    // and each listed item gets its slot's kind.
    static const auto table = [] {
        std::array<Kind, CPSIFormData::ItemCount + 1> k{};
        k.fill(Kind::Text);
        for (const Slot &s : layout()) {
            if (s.item)
                k[s.item] = s.kind;
        }
        return k;
    }();
    return table;
}

} // namespace

CPSIFormData::CPSIFormData()
{
    reset();
}

CPSIFormData::Kind CPSIFormData::kindOf(int item)
{
    return valid(item) ? kinds()[item] : Kind::Text;
}

void CPSIFormData::reset()
{
    // Every array is cleared first, so no value of any kind survives from earlier use.
    m_text.fill(QString());
    m_int.fill(0);
    m_double.fill(0.0);
    m_date.fill(DateValue());
    m_time.fill(0);
    hydroTesterID = 0;
    // Radio groups start unanswered (3); the rest of the integers as the form expects.
    for (int item : {22, 26, 30, 39, 45, 74})
        m_int[item] = 3;
    for (int item : {47, 48, 49, 52, 60, 66, 70, 71, 73})
        m_int[item] = 1;
    m_text[82] = QStringLiteral("PSI");
    // One clock reading feeds both time items, so items 41 and 72 start equal.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    m_time[41] = now;
    m_time[72] = now;
    m_date[77] = DateValue::currentDateTime();
    m_date[91] = DateValue::null();
}

QString CPSIFormData::text(int item) const
{
    // kindOf() also answers Text for item 0 or 105, so the valid() check is what keeps such
    // numbers from indexing the arrays.
    return kindOf(item) == Kind::Text && valid(item) ? m_text[item] : QString();
}

void CPSIFormData::setText(int item, const QString &value)
{
    // Writes to an item of another kind, or outside 1 to 104, are dropped; setText(13, ...)
    // changes nothing, since item 13 is an integer.
    if (valid(item) && kindOf(item) == Kind::Text)
        m_text[item] = value;
}

int CPSIFormData::intValue(int item) const
{
    return valid(item) && kindOf(item) == Kind::Int ? m_int[item] : 0;
}

void CPSIFormData::setIntValue(int item, int value)
{
    if (valid(item) && kindOf(item) == Kind::Int)
        m_int[item] = value;
}

double CPSIFormData::doubleValue(int item) const
{
    return valid(item) && kindOf(item) == Kind::Double ? m_double[item] : 0.0;
}

void CPSIFormData::setDoubleValue(int item, double value)
{
    if (valid(item) && kindOf(item) == Kind::Double)
        m_double[item] = value;
}

DateValue CPSIFormData::dateValue(int item) const
{
    return valid(item) && kindOf(item) == Kind::Date ? m_date[item] : DateValue::null();
}

void CPSIFormData::setDateValue(int item, const DateValue &value)
{
    if (valid(item) && kindOf(item) == Kind::Date)
        m_date[item] = value;
}

qint64 CPSIFormData::timeValue(int item) const
{
    return valid(item) && kindOf(item) == Kind::Time ? m_time[item] : 0;
}

void CPSIFormData::setTimeValue(int item, qint64 secondsSinceEpoch)
{
    if (valid(item) && kindOf(item) == Kind::Time)
        m_time[item] = secondsSinceEpoch;
}

void CPSIFormData::write(ArchiveWriter &ar) const
{
    // The version leads so read() knows which slots follow; the full current layout is always
    // written.
    ar.writeInt32(CurrentVersion);
    for (const Slot &s : layout()) {
        switch (s.kind) {
        case Kind::Text:
            // Placeholder slots write empty text or a zero time to keep positions aligned.
            ar.writeText(s.item ? m_text[s.item] : QString());
            break;
        case Kind::Int:
            ar.writeInt32(m_int[s.item]);
            break;
        case Kind::Double:
            ar.writeDouble(m_double[s.item]);
            break;
        case Kind::Date:
            ar.writeDateValue(m_date[s.item]);
            break;
        case Kind::Time:
            ar.writeTimeValue(s.item ? m_time[s.item] : 0);
            break;
        }
    }
}

bool CPSIFormData::read(ArchiveReader &ar)
{
    const qint32 version = ar.readInt32();
    if (!ar.ok())
        return false;
    // Versions outside 1 to CurrentVersion are reported through the reader and nothing is read.
    if (version < 1 || version > CurrentVersion) {
        ar.fail(QStringLiteral("bad inspection form record version %1").arg(version));
        return false;
    }
    for (const Slot &s : layout()) {
        if (s.fromVersion > version)
            break;
        switch (s.kind) {
        case Kind::Text: {
            // Placeholder text is still read so the reader moves past it; only numbered items keep
            // it.
            QString t = ar.readText();
            if (s.item)
                m_text[s.item] = std::move(t);
            break;
        }
        case Kind::Int:
            m_int[s.item] = ar.readInt32();
            break;
        case Kind::Double:
            m_double[s.item] = ar.readDouble();
            break;
        case Kind::Date:
            m_date[s.item] = ar.readDateValue();
            break;
        case Kind::Time: {
            const qint64 t = ar.readTimeValue();
            if (s.item)
                m_time[s.item] = t;
            break;
        }
        }
    }
    // Reads are checked once at the end, so a failure is reported after earlier items may already
    // have been overwritten.
    return ar.ok();
}

bool operator==(const CPSIFormData &a, const CPSIFormData &b)
{
    // Only items 1 to 104 are compared, each in its own kind's array; hydroTesterID and the other
    // arrays' entries play no part.
    for (int i = 1; i <= CPSIFormData::ItemCount; ++i) {
        switch (CPSIFormData::kindOf(i)) {
        case CPSIFormData::Kind::Text:
            if (a.m_text[i] != b.m_text[i])
                return false;
            break;
        case CPSIFormData::Kind::Int:
            if (a.m_int[i] != b.m_int[i])
                return false;
            break;
        case CPSIFormData::Kind::Double:
            if (!(a.m_double[i] == b.m_double[i]))
                return false;
            break;
        case CPSIFormData::Kind::Date:
            if (!(a.m_date[i] == b.m_date[i]))
                return false;
            break;
        case CPSIFormData::Kind::Time:
            if (a.m_time[i] != b.m_time[i])
                return false;
            break;
        }
    }
    return true;
}

} // namespace helixor
