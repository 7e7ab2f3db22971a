#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace helixor
{

// One peak of the smoothed signal, measured by MeasureIndication. All positions
// are helix positions of the owning trace; widths are whole degrees.
class CIndication
{
public:
    int32_t leftBase = 0;     // nearest position left of the peak below the base
    int32_t rightBase = 0;    // the same to the right
    int32_t peakPosition = 0; // first position of the highest smoothed value
    int32_t height = 0;       // peak value minus base, signal counts
    int32_t width = 0;        // width at half height, whole degrees
    int32_t leftHalf = 0;     // nearest position left of the peak at or below half height
    int32_t rightHalf = 0;    // the same to the right
    int32_t base = 0;         // larger smoothed value at the two ends of the examined interval

    bool operator==(const CIndication &) const = default;
};

// Ordered owning array of indications. Entries are held by value, so copying an
// array copies its entries, and removing entries destroys them. Removing keeps
// the capacity, so a detection run that refills the array does not allocate
// once the array has grown to its working size.
class CIndicationArray
{
public:
    CIndicationArray() { m_items.reserve(kInitialCapacity); }

    int Count() const { return static_cast<int>(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }
    CIndication &At(int i) { return m_items[static_cast<size_t>(i)]; }
    const CIndication &At(int i) const { return m_items[static_cast<size_t>(i)]; }
    CIndication &operator[](int i) { return At(i); }
    const CIndication &operator[](int i) const { return At(i); }

    // Appends a copy and returns its index.
    int Add(const CIndication &indication)
    {
        m_items.push_back(indication);
        return Count() - 1;
    }
    void RemoveAt(int i) { m_items.erase(m_items.begin() + i); }
    void RemoveAll() { m_items.clear(); }
    void Reserve(int n) { m_items.reserve(static_cast<size_t>(n)); }
    void CopyFrom(const CIndicationArray &other) { m_items = other.m_items; }

    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

    bool operator==(const CIndicationArray &) const = default;

private:
    static constexpr int kInitialCapacity = 256;
    std::vector<CIndication> m_items;
};

} // namespace helixor
