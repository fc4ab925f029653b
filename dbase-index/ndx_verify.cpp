/*
 * Checks an NDX file by reading it whole, without changing it. The file check validates the header
 * first, because every later size and page bound comes from it, then walks the tree depth first
 * from the root with its own stack. The table check builds on that: it takes the leaf entries the
 * walk collected, computes a key for each record of the current area and matches the two sides.
 * The first problem met ends either check and travels back as German text in the result. The table
 * check borrows the area's record buffer and puts it back afterwards.
 */
#include "dbase-index/ndx_verify.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "dbase-index/ndx_build.h"
#include "dbase/dbf_file.h"
#include "dbase/dbf_io.h"
#include "dbase/work_area.h"

namespace tz {

namespace {

// Works on a copy of the result, so the header and key count gathered so far stay readable, while
// the partial entry list is dropped.
NdxCheck Fail(NdxCheck c, std::string problem) {
  c.Ok = false;
  c.Problem = std::move(problem);
  c.Entries.clear();
  return c;
}

std::string PageText(std::int32_t page) { return "Seite " + std::to_string(page) + ": "; }

// A branch whose children are being visited. It owns a copy of its page, so the walk can return to
// it after a subtree without reading the page again.
struct Frame {
  NdxPage page;
  std::int32_t number;
  int n;
  int next;  // next child to visit
  bool leaf;
  int depth;
  std::string upper;  // keys below must not exceed it (empty: no bound)
};

}  // namespace

NdxCheck VerifyNdxFile(int fd, const NdxCheckOptions& options) {
  NdxCheck c;
  NdxPage head{};
  if (ReadAll(fd, head.data(), head.size(), 0) != 0) return Fail(c, "Kopfseite nicht lesbar");
  const NdxHeader h = DecodeNdxHeader(head.data());
  c.Header = h;
  const std::int64_t size = FileSizeOf(fd);
  if (h.KeyLength < 1 || h.KeyLength > kNdxMaxKeyLength)
    return Fail(c, "Schl\xFCssell\xE4nge " + std::to_string(h.KeyLength));
  if (h.KeyKind != 0 && h.KeyLength != kNdxNumKeyLength)
    return Fail(c, "Schl\xFCssell\xE4nge " + std::to_string(h.KeyLength) + " bei Zahlenschl\xFCssel");
  if (h.KeyKind != 0 && h.KeyKind != 1) return Fail(c, "Schl\xFCsselart " + std::to_string(h.KeyKind));
  // Entry size is held to the key length and keys per page to the entry size, so once a node's key
  // count is in range its entries can be addressed with these numbers.
  if (h.EntrySize != NdxEntrySize(h.KeyLength))
    return Fail(c, "Eintragsgr\xF6\xDF" "e " + std::to_string(h.EntrySize));
  if (h.KeysPerPage != NdxKeysPerPage(h.EntrySize))
    return Fail(c, "Schl\xFCssel pro Seite " + std::to_string(h.KeysPerPage));
  // The division rounds down, so every page below the next free one lies completely in the file:
  // 1536 bytes / 512 allow a next free page of at most 3, that is pages 0 to 2. The tests also
  // make NextFree positive, which the size of the vector below relies on.
  if (h.Root <= 0 || h.Root >= h.NextFree || size < 0 ||
      static_cast<std::int64_t>(h.NextFree) > size / kNdxPageSize)
    return Fail(c, "Wurzel " + std::to_string(h.Root) + ", n\xE4" "chste freie Seite " +
                       std::to_string(h.NextFree) + ", Dateigr\xF6\xDF" "e " + std::to_string(size));

  const int kl = h.KeyLength;
  const int es = h.EntrySize;
  const NdxKeyCompare compare = NdxCompareFor(h.KeyKind == 0 ? 'C' : 'N');
  auto cmp = [&](const std::string& a, const std::uint8_t* b) {
    return compare(reinterpret_cast<const std::uint8_t*>(a.data()), b, kl);
  };
  std::vector<bool> seen(static_cast<std::size_t>(h.NextFree), false);
  std::vector<Frame> stack;
  int leaf_depth = -1;
  std::string previous;  // the last leaf key met
  bool have_previous = false;

  // Reads and checks one page; an empty string means success, anything else is the problem text. A
  // leaf is dealt with completely here, a branch is pushed and its children are visited by the
  // loop below.
  auto enter = [&](std::int32_t number, int depth, std::string upper) -> std::string {
    if (number <= 0 || number >= h.NextFree)
      return "Kindseite " + std::to_string(number) + " au\xDF" "erhalb 1.." + std::to_string(h.NextFree - 1);
    // This also ends the walk on a cycle, since no page can be entered twice.
    if (seen[static_cast<std::size_t>(number)]) return PageText(number) + "mehrfach im Baum";
    seen[static_cast<std::size_t>(number)] = true;
    Frame f;
    f.number = number;
    f.depth = depth;
    f.upper = std::move(upper);
    f.next = 0;
    if (ReadAll(fd, f.page.data(), f.page.size(),
                static_cast<std::int64_t>(number) * kNdxPageSize) != 0)
      return PageText(number) + "nicht lesbar";
    f.n = NodeKeyCount(f.page.data());
    // Has to come before the entry loop, which would otherwise read past the page on a wild key
    // count.
    if (f.n < 0 || f.n > h.KeysPerPage)
      return PageText(number) + std::to_string(f.n) + " Schl\xFCssel";
    if (f.n == 0) {
      // Without keys the first child word decides: 0 is an empty leaf, allowed only as the root,
      // and another value is a branch with a single child.
      const std::int32_t only = static_cast<std::int32_t>(Le32(f.page.data() + kNdxEntriesOffset));
      if (only == 0) {
        if (number != h.Root) return PageText(number) + "leeres Blatt unter der Wurzel";
        f.leaf = true;
      } else {
        if (options.AsBuilt) return PageText(number) + "Verzweigung ohne Schl\xFCssel";
        f.leaf = false;
      }
    } else {
      // The first entry sets the kind of the node; the loop below holds the other entries to it.
      f.leaf = EntryChild(NodeEntry(f.page.data(), 0, es)) == 0;
    }
    for (int i = 0; i < f.n; ++i) {
      const std::uint8_t* e = NodeEntry(f.page.data(), i, es);
      if ((EntryChild(e) == 0) != f.leaf)
        return PageText(number) + "Blatt- und Verzweigungseintr\xE4ge gemischt";
      if (f.leaf && EntryRecord(e) <= 0)
        return PageText(number) + "Satznummer " + std::to_string(EntryRecord(e));
      if (i > 0 && compare(NodeEntry(f.page.data(), i - 1, es) + kNdxEntryKeyOffset,
                           e + kNdxEntryKeyOffset, kl) > 0)
        return PageText(number) + "Schl\xFCssel nicht in Ordnung";
      // Equality is allowed because duplicates may lie on both sides of a separator: below
      // separator 20 one child may end with 20 and the next may begin with 20.
      if (!f.upper.empty() && cmp(f.upper, e + kNdxEntryKeyOffset) < 0)
        return PageText(number) + "Schl\xFCssel gr\xF6\xDF" "er als der Trennschl\xFCssel dar\xFC" "ber";
    }
    if (f.leaf) {
      if (leaf_depth < 0) leaf_depth = depth;
      if (leaf_depth != depth) return PageText(number) + "Bl\xE4tter in verschiedener Tiefe";
      for (int i = 0; i < f.n; ++i) {
        const std::uint8_t* e = NodeEntry(f.page.data(), i, es);
        // Carries the order across page borders, which the comparison of neighbours within one
        // page cannot see. Children are visited left to right, so a leaf ending at 30 followed by
        // one starting at 25 fails here.
        if (have_previous && cmp(previous, e + kNdxEntryKeyOffset) > 0)
          return PageText(number) + "Schl\xFCssel nicht in Ordnung";
        previous.assign(reinterpret_cast<const char*>(e + kNdxEntryKeyOffset), kl);
        have_previous = true;
        ++c.Keys;
        if (options.CollectEntries) c.Entries.emplace_back(previous, EntryRecord(e));
      }
      return {};
    }
    stack.push_back(std::move(f));
    return {};
  };

  if (std::string p = enter(h.Root, 1, {}); !p.empty()) return Fail(c, p);
  while (!stack.empty()) {
    Frame& f = stack.back();
    // A branch with n keys has n + 1 children: with n = 2 it visits 0, 1 and 2 and is popped when
    // next is 3. A branch without keys visits only child 0.
    if (f.next > f.n) {
      stack.pop_back();
      continue;
    }
    const int i = f.next++;
    std::int32_t child;
    std::string upper;
    if (i < f.n) {
      const std::uint8_t* e = NodeEntry(f.page.data(), i, es);
      child = EntryChild(e);
      upper.assign(reinterpret_cast<const char*>(e + kNdxEntryKeyOffset), kl);
    } else {
      // The rightmost child has no separator of its own and inherits the bound of its branch;
      // along the right edge of the tree that stays empty. A child word of 0 is refused by the
      // range check in enter.
      child = NodeRightChild(f.page.data(), f.n, es);
      upper = f.upper;
    }
    // f refers into the stack, and enter may push a frame and move the others, so f must not be
    // used after the call.
    const int depth = f.depth + 1;
    if (std::string p = enter(child, depth, std::move(upper)); !p.empty()) return Fail(c, p);
  }
  c.Depth = leaf_depth;
  return c;
}

NdxCheck VerifyNdxFile(const std::string& path, const NdxCheckOptions& options) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Fail(NdxCheck{}, path + " nicht lesbar");
  NdxCheck c = VerifyNdxFile(fd, options);
  ::close(fd);
  return c;
}

// The file check comes first because the matching below relies on its proof of key order. After it
// the steps depend on their sequence: keys by record number, each index entry against its record,
// then the sorted table against the index.
NdxCheck VerifyNdxTable(const std::string& path, const std::function<std::string()>& key_of_record,
                        bool after_build) {
  NdxCheckOptions options;
  options.CollectEntries = true;
  NdxCheck c = VerifyNdxFile(path, options);
  if (!c.Ok) return c;
  WorkArea* a = Current();
  if (a == nullptr) return Fail(c, "keine Tabelle ge\xF6" "ffnet");
  const int kl = c.Header.KeyLength;
  const NdxKeyCompare compare = NdxCompareFor(c.Header.KeyKind == 0 ? 'C' : 'N');
  using Entry = std::pair<std::string, std::int32_t>;
  // Equal keys are ordered by record, so the lowest record leads its run after the sort.
  auto less = [&](const Entry& x, const Entry& y) {
    const int k = compare(reinterpret_cast<const std::uint8_t*>(x.first.data()),
                          reinterpret_cast<const std::uint8_t*>(y.first.data()), kl);
    return k != 0 ? k < 0 : x.second < y.second;
  };
  auto same_key = [&](const Entry& x, const Entry& y) {
    return compare(reinterpret_cast<const std::uint8_t*>(x.first.data()),
                   reinterpret_cast<const std::uint8_t*>(y.first.data()), kl) == 0;
  };
  std::vector<Entry> table;
  {
    // The loop loads every record into the area's own buffer, so buffer and record number are
    // saved here and put back on a failed read as well as at the end.
    const std::vector<std::uint8_t> buffer = a->RecordBuffer;
    const std::int32_t current = a->CurrentRecord;
    for (std::int32_t r = 1; r <= a->RecordCount; ++r) {
      if (!GetDbfRecord(*a, r)) {
        a->RecordBuffer = buffer;
        a->CurrentRecord = current;
        return Fail(c, "Satz " + std::to_string(r) + " nicht lesbar");
      }
      std::string k = key_of_record();
      // The comparison reads kl bytes: a shorter key is filled with zero bytes, a longer one cut.
      k.resize(static_cast<std::size_t>(kl), '\0');
      table.emplace_back(std::move(k), r);
    }
    a->RecordBuffer = buffer;
    a->CurrentRecord = current;
  }
  std::vector<Entry> index = std::move(c.Entries);
  c.Entries.clear();
  // Index position of each record's entry, -1 while none has been met. Element 0 stays unused
  // because records count from 1.
  std::vector<std::int32_t> key_of(static_cast<std::size_t>(a->RecordCount) + 1, -1);
  for (std::size_t i = 0; i < index.size(); ++i) {
    const std::int32_t r = index[i].second;
    if (r < 1 || r > a->RecordCount) return Fail(c, "Eintrag f\xFCr Satz " + std::to_string(r));
    if (key_of[r] >= 0) return Fail(c, "Satz " + std::to_string(r) + " zweimal im Index");
    key_of[r] = static_cast<std::int32_t>(i);
    // The table is still in record order here, record r at r - 1. Sorting it earlier would break
    // this lookup.
    if (!same_key(index[i], table[static_cast<std::size_t>(r - 1)]))
      return Fail(c, "Schl\xFCssel von Satz " + std::to_string(r) + " veraltet");
  }
  std::stable_sort(table.begin(), table.end(), less);
  if (c.Header.Unique == 0) {
    for (std::int32_t r = 1; r <= a->RecordCount; ++r)
      if (key_of[r] < 0) return Fail(c, "Satz " + std::to_string(r) + " fehlt im Index");
    return c;
  }
  // Comparing neighbours is enough, as the entries are already known to be in key order.
  for (std::size_t i = 1; i < index.size(); ++i)
    if (same_key(index[i - 1], index[i])) return Fail(c, "doppelter Schl\xFCssel im eindeutigen Index");
  // One entry per key value of the table (by its lowest record after a build).
  std::size_t j = 0;
  // Both lists are walked in key order. For table A(1), A(4), B(2) and index A(1), B(2), A
  // matches, the second A is skipped as a repeat, then j moves past A and B matches. An index with
  // A(4) passes as well, except after a build, where record 1 is expected.
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (i > 0 && same_key(table[i - 1], table[i])) continue;
    while (j < index.size() && less(index[j], table[i]) && !same_key(index[j], table[i])) ++j;
    if (j >= index.size() || !same_key(index[j], table[i]))
      return Fail(c, "Schl\xFCsselwert von Satz " + std::to_string(table[i].second) + " fehlt");
    if (after_build && index[j].second != table[i].second)
      return Fail(c, "Satz " + std::to_string(index[j].second) + " statt " +
                         std::to_string(table[i].second));
  }
  return c;
}

}  // namespace tz
