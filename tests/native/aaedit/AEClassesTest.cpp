// Tests of the shared records: token kind numbers, the link character set and
// SetAttRun.
#include "AEClasses.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <new>
#include <string>
#include <vector>

// The array allocations of this test program can be made to fail: while
// armed, the count of array allocations still allowed runs down, and the one
// that finds it at zero throws std::bad_alloc. The blocks come from the
// plain operator new, so the sanitizers still pair each with its delete.
namespace {
int gArrayNewsAllowed = -1;  // disarmed
}  // namespace

void* operator new[](std::size_t n) {
  if (gArrayNewsAllowed == 0) throw std::bad_alloc();
  if (gArrayNewsAllowed > 0) --gArrayNewsAllowed;
  return ::operator new(n);
}
void operator delete[](void* p) noexcept { ::operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { ::operator delete(p); }

namespace {

using namespace aaedit;

TEST(AEClassesTest, TokenKindsHaveTheirStoredNumbers) {
  // Kinds are stored with the lines and read by painting and word selection;
  // their numbers must not move.
  const std::vector<std::pair<TAEAttKind, int>> kinds = {
      {akNormal, 0},   {akKeyword1, 1}, {akKeyword2, 2},   {akKeyword3, 3},  {akKeyword4, 4},
      {akKeyword5, 5}, {akKeyword6, 6}, {akKeyword7, 7},   {akKeyword8, 8},  {akKeyword9, 9},
      {akKeyword10, 10}, {akSjisErr, 11}, {akLink, 267},   {akSpcSgl, 268},  {akSpcDbl, 269},
      {akSpcErr, 270}, {akExHtml, 271}, {akTab, 272},
  };
  for (const auto& [kind, number] : kinds) EXPECT_EQ(kind, number);
  EXPECT_EQ(sizeof(TAEAttRec), 4u);
}

TEST(AEClassesTest, EveryKindFindsItsRowAtEitherEndOfEachRange) {
  struct Case {
    int kind;
    TAERunWidth width;
    TAEColorSlot color;
    TAEKindMark mark;
    int wordClass;
  };
  using W = TAERunWidth;
  using C = TAEColorSlot;
  using M = TAEKindMark;
  const std::vector<Case> cases = {
      {0, W::Glyphs, C::Text, M::None, 0},           {1, W::Glyphs, C::KeywordGroup, M::None, 8},
      {10, W::Glyphs, C::KeywordGroup, M::None, 8},  {11, W::Glyphs, C::SjisErr, M::None, 0},
      {12, W::Glyphs, C::UserKind, M::None, 0},      {266, W::Glyphs, C::UserKind, M::None, 0},
      {267, W::Glyphs, C::Link, M::None, 2},         {268, W::SpcSgl, C::None, M::SpcSgl, 1},
      {269, W::SpcDbl, C::None, M::SpcDbl, 1},       {270, W::SpcSgl, C::None, M::SpcErr, 1},
      {271, W::Referenced, C::ExHtml, M::None, 3},   {272, W::Tab, C::None, M::Tab, 4},
      {273, W::None, C::None, M::None, 0},           {65535, W::None, C::None, M::None, 0},
  };
  for (const Case& c : cases) {
    const TAEKindRow& row = KindRow(static_cast<TAEAttKind>(c.kind));
    EXPECT_LE(row.First, c.kind);
    EXPECT_GE(row.Last, c.kind);
    EXPECT_EQ(row.Width, c.width) << "kind " << c.kind;
    EXPECT_EQ(row.Color, c.color) << "kind " << c.kind;
    EXPECT_EQ(row.Mark, c.mark) << "kind " << c.kind;
    EXPECT_EQ(row.WordClass, c.wordClass) << "kind " << c.kind;
  }
}

TEST(AEClassesTest, IsLinkCharAcceptsExactlyAsciiAlphanumericsAndTwelveMarks) {
  const std::u16string marks = u"#%&+-./:=?_~";
  int accepted = 0;
  for (char32_t u = 0; u <= 0xFFFF; ++u) {
    const char16_t c = static_cast<char16_t>(u);
    const bool alnum = (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
    const bool expected = alnum || marks.find(c) != std::u16string::npos;
    EXPECT_EQ(IsLinkChar(c), expected) << "U+" << std::hex << static_cast<int>(u);
    accepted += IsLinkChar(c) ? 1 : 0;
  }
  EXPECT_EQ(accepted, 74);
  EXPECT_EQ(LinkChars.size(), 74u);
}

struct AttRunCase {
  const char* name;
  int start, count;
  std::uint16_t value;
  TAEAttRecs expected;  // all six elements afterwards
};

TEST(AEClassesTest, SetAttRunMarksTheRunAndPutsTheValueOnItsFirstElement) {
  const TAEAttRec o{0, 0};
  const TAEAttRec k{0, akLink};
  const std::vector<AttRunCase> cases = {
      {"run in the middle", 2, 3, 0, {o, o, k, k, k, o}},
      {"value on the first element only", 2, 3, 65, {o, o, TAEAttRec{65, akLink}, k, k, o}},
      {"single element at the end", 5, 1, 9, {o, o, o, o, o, TAEAttRec{9, akLink}}},
      {"empty run", 2, 0, 7, {o, o, o, o, o, o}},
      {"run past the end is cut", 4, 10, 0, {o, o, o, o, k, k}},
      {"start past the end", 6, 2, 5, {o, o, o, o, o, o}},
      {"element 0 is never written", 0, 3, 5, {o, k, k, o, o, o}},
      {"negative count", 2, -1, 5, {o, o, o, o, o, o}},
  };
  for (const auto& c : cases) {
    TAEAttRecs atts(6);
    SetAttRun(atts, c.start, c.count, c.value, akLink);
    EXPECT_EQ(atts, c.expected) << c.name;
  }
}

TEST(AEClassesTest, SetAttRunKeepsValuesOfOverwrittenElements) {
  TAEAttRecs atts(4);
  atts[1] = {60, akExHtml};
  SetAttRun(atts, 1, 3, 0, akKeyword2);
  EXPECT_EQ(atts[1], (TAEAttRec{60, akKeyword2}));
  EXPECT_EQ(atts[3], (TAEAttRec{0, akKeyword2}));
}

}  // namespace

namespace {

// Elements 0..n-1 of `atts` carry values 1..n, so a lost or shifted element
// shows.
TAEAttRecs Numbered(std::size_t n) {
  TAEAttRecs atts;
  for (std::size_t i = 0; i < n; ++i) atts.push_back({static_cast<std::uint16_t>(i + 1), akLink});
  return atts;
}

TEST(AEClassesTest, AttributeArraysKeepTheirElementsAcrossGrowthCopiesAndMoves) {
  for (const std::size_t n : {0u, 1u, 2u, 3u, 17u}) {
    SCOPED_TRACE(n);
    TAEAttRecs atts = Numbered(n);
    ASSERT_EQ(atts.size(), n);
    for (std::size_t i = 0; i < n; ++i) EXPECT_EQ(atts[i], (TAEAttRec{static_cast<std::uint16_t>(i + 1), akLink}));

    TAEAttRecs copy(atts);
    EXPECT_EQ(copy, atts);
    TAEAttRecs assigned = Numbered(5);
    assigned = atts;
    EXPECT_EQ(assigned, atts);
    TAEAttRecs moved(std::move(copy));
    EXPECT_EQ(moved, atts);
    EXPECT_TRUE(copy.empty());
    TAEAttRecs moveAssigned = Numbered(9);
    moveAssigned = std::move(moved);
    EXPECT_EQ(moveAssigned, atts);

    // Growing keeps the elements and zeroes the new ones; shrinking keeps the head.
    TAEAttRecs grown = atts;
    grown.resize(n + 20);
    for (std::size_t i = 0; i < n; ++i) EXPECT_EQ(grown[i], atts[i]);
    for (std::size_t i = n; i < n + 20; ++i) EXPECT_EQ(grown[i], (TAEAttRec{0, akNormal}));
    grown.resize(n);
    EXPECT_EQ(grown, atts);
    if (n > 0) {
      TAEAttRecs other = atts;
      other[n - 1].Kind = akTab;
      EXPECT_NE(other, atts);
    }
  }
  TAEAttRecs filled;
  filled.assign(4, {7, akExHtml});
  EXPECT_EQ(filled, (TAEAttRecs{{7, akExHtml}, {7, akExHtml}, {7, akExHtml}, {7, akExHtml}}));
  EXPECT_NE(filled, TAEAttRecs(4));
}

}  // namespace

namespace {

// Arms the failing array allocation for its lifetime: `allowed` array
// allocations succeed, the next one throws.
class TArrayNewFailure {
public:
  explicit TArrayNewFailure(int allowed) { gArrayNewsAllowed = allowed; }
  ~TArrayNewFailure() { gArrayNewsAllowed = -1; }
  TArrayNewFailure(const TArrayNewFailure&) = delete;
  TArrayNewFailure& operator=(const TArrayNewFailure&) = delete;
};

enum class TAliasOp { PushBack, Resize, Assign };

// The same call on our array and on a std::vector, with an element of the
// array itself as the value.
template <class Array>
void ApplyWithOwnElement(TAliasOp op, Array& a, std::size_t i) {
  switch (op) {
    case TAliasOp::PushBack:
      a.push_back(a[i]);
      break;
    case TAliasOp::Resize:
      a.resize(a.size() + 5, a[i]);
      break;
    case TAliasOp::Assign:
      a.assign(a.size() + 5, a[i]);
      break;
  }
}

TEST(AEClassesTest, AttributeArraysTakeTheirOwnElementAsAValueWhileTheyGrow) {
  // Each array is full (size == capacity), so the call grows it. Two
  // elements fill the room inside the array; four fill a heap block.
  struct Case {
    const char* name;
    TAliasOp op;
    std::size_t size;
    std::size_t index;
  };
  const std::vector<Case> cases = {
      {"push_back of inline element 0", TAliasOp::PushBack, 2, 0},
      {"push_back of the last inline element", TAliasOp::PushBack, 2, 1},
      {"push_back of heap element 0", TAliasOp::PushBack, 4, 0},
      {"push_back of the last heap element", TAliasOp::PushBack, 4, 3},
      {"resize with inline element 0", TAliasOp::Resize, 2, 0},
      {"resize with the last inline element", TAliasOp::Resize, 2, 1},
      {"resize with heap element 0", TAliasOp::Resize, 4, 0},
      {"resize with the last heap element", TAliasOp::Resize, 4, 3},
      {"assign of inline element 0", TAliasOp::Assign, 2, 0},
      {"assign of the last inline element", TAliasOp::Assign, 2, 1},
      {"assign of heap element 0", TAliasOp::Assign, 4, 0},
      {"assign of the last heap element", TAliasOp::Assign, 4, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TAEAttRecs atts = Numbered(c.size);
    ASSERT_EQ(atts.size(), atts.capacity());
    std::vector<TAEAttRec> model(atts.begin(), atts.end());
    ApplyWithOwnElement(c.op, atts, c.index);
    ApplyWithOwnElement(c.op, model, c.index);
    EXPECT_GT(atts.capacity(), c.size);
    EXPECT_EQ(std::vector<TAEAttRec>(atts.begin(), atts.end()), model);
  }
}

TEST(AEClassesTest, CopyAssignmentThatCannotAllocateLeavesTheTargetAsItWas) {
  // The source needs a larger block than the target holds; that allocation
  // fails. Targets: element 0 alone (inline) and three elements on the heap.
  const TAEAttRecs source = Numbered(9);
  for (const std::size_t n : {1u, 3u}) {
    SCOPED_TRACE(n);
    TAEAttRecs target = Numbered(n);
    const TAEAttRecs before = target;
    {
      TArrayNewFailure failure(0);
      EXPECT_THROW(target = source, std::bad_alloc);
    }
    EXPECT_EQ(target, before);
    // The target is still whole: it takes the copy once memory is there.
    target = source;
    EXPECT_EQ(target, source);
  }
}

}  // namespace
