#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace helixor
{

// A group of indications on consecutive thread turns at about the same angle.
class CDetectedCrack
{
public:
    int32_t position = 0;    // mean angle of the members, whole degrees 0 to 359
    int32_t height = 0;      // mean height, signal counts
    int32_t width = 0;       // mean width, whole degrees
    int32_t firstThread = 0; // turn of the first member
    int32_t lastThread = 0;  // turn of the last member added
    // Indices into the owning trace's indication array, in the order chained.
    std::vector<uint32_t> members;

    int MemberCount() const { return static_cast<int>(members.size()); }
    bool HasMember(uint32_t index) const
    {
        for (uint32_t m : members) {
            if (m == index)
                return true;
        }
        return false;
    }

    bool operator==(const CDetectedCrack &) const = default;
};

// Ordered owning array of detected cracks; copies are deep.
class CDetectedCrackArray
{
public:
    CDetectedCrackArray() { m_items.reserve(kInitialCapacity); }

    int Count() const { return static_cast<int>(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }
    CDetectedCrack &At(int i) { return m_items[static_cast<size_t>(i)]; }
    const CDetectedCrack &At(int i) const { return m_items[static_cast<size_t>(i)]; }
    CDetectedCrack &operator[](int i) { return At(i); }
    const CDetectedCrack &operator[](int i) const { return At(i); }

    int Add(const CDetectedCrack &crack)
    {
        m_items.push_back(crack);
        return Count() - 1;
    }
    int Add(CDetectedCrack &&crack)
    {
        m_items.push_back(std::move(crack));
        return Count() - 1;
    }
    void RemoveAt(int i) { m_items.erase(m_items.begin() + i); }
    void RemoveAll() { m_items.clear(); }
    void CopyFrom(const CDetectedCrackArray &other) { m_items = other.m_items; }

    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

    bool operator==(const CDetectedCrackArray &) const = default;

private:
    static constexpr int kInitialCapacity = 32;
    std::vector<CDetectedCrack> m_items;
};

} // namespace helixor
