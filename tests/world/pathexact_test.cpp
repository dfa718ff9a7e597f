// The pathfinders give the searches the whole-route implementation before them gave: for
// seeded start and goal cells on three generated terrains, a digest of every call's result,
// every slice's operations, the saved records along the way, the result route, the
// candidates and the best route matches the one recorded from it; every third search is
// saved part way and loaded again, and finishes as that implementation finished after the
// same save and load.
#include "mission/map.h"
#include "units/citadel.h"
#include "world/paths/areapath.h"
#include "world/sides/imperiumplayer.h"
#include "world/paths/localpath.h"
#include "world/maths/util3d.h"

#include "pathsupport.h"
#include "pathterrain.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// ---- what a search gives, call by call ----

// A route as a string: fields, then each chunk's count, read index and cells.
std::string RouteText(const Route& route)
{
    // std::to_string writes a float with six decimals, so smaller differences do not show in this
    // text. The recorded digests cover the text byte for byte: another separator or field order
    // would change them all.
    std::string s = std::to_string(route.m_cost) + "/" + std::to_string(route.m_heuristic) + "/" +
                    std::to_string(route.m_estimate) + "/" + std::to_string(route.m_penalty) + ":";
    // The chunks are followed directly instead of with Walk, which would move the read index that
    // is printed here. Two cells in one unread chunk give "[2,0 10.10 11.11]", and the same cells
    // split over two chunks give another text, so the digest also fixes how a route is stored.
    for (const RouteChunk* c = route.m_first; c; c = c->m_next) {
        s += "[" + std::to_string(c->m_count) + "," + std::to_string(c->m_readIndex);
        for (int i = 0; i < c->m_count; ++i)
            s += " " + std::to_string(c->m_x[i]) + "." + std::to_string(c->m_z[i]);
        s += "]";
    }
    return s;
}

// Every call's result and operations, the whole saved record after the slices numbered by
// powers of two, and at the end the result route, the candidates and the best route.
struct SearchTrace {
    // The first entry is the start call's result and the rest come from RunSearch, so the size is
    // the number of calls and the last entry is 0.
    std::vector<int> results;
    // Runs parallel to results: entry i holds the operations of call i.
    std::vector<int> ops;
    std::vector<SaveBytes> records;
    std::string result;
};

// FNV-1a over everything a trace holds.
uint64_t TraceDigest(const SearchTrace& t)
{
    // The offset basis here and the multiplier below are those of 64-bit FNV-1a, which mixes each
    // byte in before it multiplies.
    uint64_t h = 14695981039346656037ull;
    // Values go in as their bytes in memory, so the digest of an int depends on its size and byte
    // order as well as its value.
    auto add = [&](const void* data, size_t size) {
        for (size_t i = 0; i < size; ++i) {
            h ^= static_cast<const uint8_t*>(data)[i];
            h *= 1099511628211ull;
        }
    };
    // The parts are chained through the one hash in a fixed order: results, operations, records,
    // final text. Changing that order would change the digests even for equal traces.
    for (int v : t.results)
        add(&v, sizeof v);
    for (int v : t.ops)
        add(&v, sizeof v);
    for (const SaveBytes& r : t.records)
        add(r.data(), r.size());
    add(t.result.data(), t.result.size());
    return h;
}

bool IsPowerOfTwo(size_t n)
{
    // n & (n - 1) clears the lowest set bit, so nothing is left of a power of two: 8 & 7 is 0,
    // while 6 & 5 is 4. Zero would pass that test and is ruled out first.
    return n && !(n & (n - 1));
}

// Runs a started search to its end, saving the pathfinder's record after the slices
// numbered by powers of two; at the slice reloadAt the pathfinder is reset and loads that
// record before it goes on.
template <class Finder, class Start>
SearchTrace Trace(Finder& finder, Start start, Route* out, size_t reloadAt = 0)
{
    SearchTrace t;
    // Without this the first entry of ops would repeat the last slice of the search before.
    finder.m_sliceOps = 0;  // a start that ends at once runs no slice
    // The start is passed in as a callable so that its own slice is traced like the others, and so
    // that one loop serves both pathfinders and all kinds of search.
    int id = start();
    t.results.push_back(id);
    t.ops.push_back(finder.m_sliceOps);
    while (id) {
        // The size is the number of calls made so far, so records are taken after calls 1, 2, 4, 8
        // and so on while the search is still open. A search of 167 calls gives eight records, the
        // last after call 128, which keeps long traces small.
        if (IsPowerOfTwo(t.results.size())) {
            t.records.push_back(SavedBytes([&](SaveStream& s) { finder.Save(s); }));
            // The size is at least 1 here, so a reloadAt of 0 means no reload. Since this test
            // sits inside the one above, another value takes effect only if it is a power of two
            // and the search is still running after that many calls.
            if (t.results.size() == reloadAt) {
                // The reset makes sure that what follows comes from the record and not from state
                // left in the pathfinder. The id is kept as it is, so the loaded search must
                // answer to the same one.
                finder.Reset();
                EXPECT_EQ(LoadFrom(t.records.back(), [&](SaveStream& s) { return finder.Load(s); }), 1);
            }
        }
        id = finder.RunSearch(id, out);
        t.results.push_back(id);
        t.ops.push_back(finder.m_sliceOps);
    }
    // The route is read once the search is over, when it holds the final answer; a start that
    // ended at once has filled it as well.
    t.result = RouteText(*out);
    return t;
}

std::string AreaEnd(AreaPathfinder& ap)
{
    // The best route is included even when candidates exist, so a change in which route counts as
    // best shows although the result stays the same.
    std::string s = "best " + RouteText(*ap.m_search.BestRoute());
    // With no candidates the last index is -1 and the loop adds nothing.
    for (int i = 0; i <= ap.m_lastCandidate; ++i)
        s += " candidate " + RouteText(*ap.m_candidates[i]);
    return s;
}

// The number of calls each search took and the digest of its trace, by terrain and search.
struct Recorded {
    // Kept beside the digest because it tells more when a test fails: a different count means that
    // the search took more or fewer slices, an equal count with another digest that something
    // inside them changed.
    size_t calls;
    uint64_t digest;
};

// The first index is the terrain parameter and the second the number of the search in the test's
// loop, so an entry belongs to one exact sequence of random draws. A count of 1 is a search that
// ended in its start call. Any change to the order, number or ranges of the searches makes the
// entries after it useless.
const Recorded kRecorded[3][150] = {
    {
        {1, 0x2d1675652f7bf8d3ull}, {8, 0xd2adefc21367b081ull}, {11, 0x3a1933a28bad3391ull},
        {167, 0x06d7fe15c673f723ull}, {6, 0xa251f17d9b263908ull}, {1, 0xd1d69dff7177cc90ull},
        {3, 0x7977d80ef82e3578ull}, {5, 0x19674e7de2be8a54ull}, {4, 0x7fe7cb0f60e2039cull},
        {1, 0xe06842bf0be8a4c7ull}, {12, 0x987eaadde0d6e136ull}, {20, 0xe2b49928507a43c0ull},
        {11, 0x131ba3ac37678ab8ull}, {7, 0xb22bfda0a4b523aeull}, {2, 0x1e12be4800856791ull},
        {1, 0xb8d8799f7c8b31eaull}, {3, 0x27a1b40d0452d54aull}, {2, 0xa161b2c3d008ceb6ull},
        {4, 0x586d96a24235551cull}, {49, 0xa8d4967076b51114ull}, {1, 0x2ecbb7c0a140a2f1ull},
        {168, 0x6604b4f7a6fd9fa9ull}, {9, 0xdcc3dc2ff5c07599ull}, {9, 0x521c2c631af8815eull},
        {1, 0x775bcbe19226e7d4ull}, {7, 0x1ab52f757a92bfc9ull}, {4, 0x3e07aa0c2c75be0cull},
        {1, 0x772e7122d09e7467ull}, {8, 0x3662839ce81d01aeull}, {2, 0x51d2eeee96a64015ull},
        {3, 0xbc0f183d4c956356ull}, {171, 0xb97706023ae2471dull}, {9, 0x26bebd860e831606ull},
        {15, 0xac9929e06e460739ull}, {20, 0xc7c6ae8fa93dc1f5ull}, {4, 0x074334f286b5ab54ull},
        {7, 0xc492c32ba7fedf09ull}, {3, 0xc08bd770dbfb7a08ull}, {47, 0x77488f0a9148ab05ull},
        {46, 0x5ada22ee3302f7d1ull}, {1, 0xb92eb4b7c21ba979ull}, {14, 0x67cadbc92ed74537ull},
        {167, 0xe0a2615a6c20da22ull}, {163, 0xe1c60014d9184e41ull}, {13, 0x8cf7284eefb4713full},
        {4, 0xbb9e257019ddb4ddull}, {2, 0x8688c1eeb61680e6ull}, {2, 0x7c1569075982a61eull},
        {1, 0x5e59338ca7b29ef5ull}, {49, 0xb0134fd02a033b81ull}, {28, 0xc35337ac98ddad22ull},
        {5, 0x44196813e6e579c3ull}, {162, 0x5ba305656c92537aull}, {169, 0x2866c3aba52ea770ull},
        {1, 0xfa708e1590076dd6ull}, {1, 0xf61b122b417db885ull}, {49, 0x3e3868aea40fac6full},
        {1, 0xb3b3649f817b64f1ull}, {1, 0x358e4e348cf9994cull}, {3, 0x0e890374b84cbac6ull},
        {1, 0x8ca5ce6443147a54ull}, {165, 0x3c28e91ca0591527ull}, {163, 0x62c87b3acd330c7cull},
        {186, 0xc9cd027c6f6f4174ull}, {4, 0xf85e69dac96b8bc1ull}, {1, 0xc02fa9af6dc29939ull},
        {5, 0x05660cde7f84c7e4ull}, {5, 0xc22d37558178736aull}, {2, 0x4be880eda074e75bull},
        {3, 0x8db8e4ac2257c14dull}, {1, 0x98e05a8950648f8aull}, {4, 0xc9091f08bbdfc235ull},
        {170, 0xa5a1f902b7c559f7ull}, {10, 0x977007c22317c01cull}, {21, 0x1401444ebab5e4f0ull},
        {2, 0x9717eca85694282eull}, {55, 0x465c1f858f234499ull}, {5, 0x54e5bdbb342c128aull},
        {1, 0x960ad1fe13a7f7efull}, {7, 0x7fb6ebea22928df1ull}, {7, 0xe06fbfd99fab6b42ull},
        {4, 0x8aa3f219f3af639bull}, {163, 0xbcc1e45568e83368ull}, {8, 0x1947efb344742468ull},
        {9, 0x1f9daebb4030b2c1ull}, {1, 0x1e83eef42ff52ca2ull}, {3, 0x067ea7d7b6f88748ull},
        {1, 0x725c8b9e910b96f8ull}, {49, 0xbf868c0277673b61ull}, {50, 0x9925e1456e442416ull},
        {3, 0x064ec6aff6176c5cull}, {102, 0x91e91e9a1fcfaafeull}, {9, 0xffe00681d6896359ull},
        {7, 0x92482d3d8ca9e412ull}, {18, 0xe5b525dec7e1fb07ull}, {3, 0x8d0f565c62ffbf79ull},
        {6, 0xa1fc446eb9529d1dull}, {1, 0xd9688e90068229d1ull}, {3, 0x3f2360b163ba0ea3ull},
        {5, 0xa100a686ddcf4994ull}, {1, 0xf1a28aa39cc572e6ull}, {167, 0x8aaca89acb4502adull},
        {8, 0xc57ed0bf12d1b9c8ull}, {167, 0xad77df42383e5facull}, {1, 0x2aaa40339d69956full},
        {1, 0x8361cebdc8adaf88ull}, {3, 0x9a459bbe92a70ff7ull}, {2, 0x126e621ee94ef72dull},
        {45, 0xa751bc6ae8989cacull}, {5, 0x6ec868d8abdb294full}, {1, 0xb7283a449b42e6a5ull},
        {13, 0x14483190b787e997ull}, {174, 0x18f18f2a0a8eee69ull}, {164, 0x4d0f324e62fedb7eull},
        {5, 0xe4160f23e80c349full}, {4, 0x869d2fff35a190e6ull}, {5, 0x1a35f6d2b688db80ull},
        {1, 0x1bbc07f7459cc36cull}, {6, 0x1ce608d9a675dca2ull}, {2, 0x700cd06f716b433eull},
        {17, 0x4f263e96788f030aull}, {163, 0x8f2f72647f7ce992ull}, {164, 0x00ba7a49ecf66115ull},
        {6, 0x7ee8628be156faa5ull}, {6, 0x115bf596b7f3e4adull}, {4, 0x00350aa64e6b5af7ull},
        {1, 0x259c60d854edf881ull}, {4, 0xe33ef07140fb6522ull}, {6, 0xeb42150f2ac9b3ffull},
        {2, 0xf63c677ff14500feull}, {21, 0xecbb774fb3b23b7dull}, {10, 0xf0872b105510bdd0ull},
        {18, 0x84b693a793dca32eull}, {166, 0x8bbb11d636adc239ull}, {3, 0x1383caed8eea450bull},
        {2, 0xb923babbe105ea15ull}, {4, 0xcc36896c57654e19ull}, {4, 0x50ea78574bd4e4bdull},
        {2, 0x37d1fc3ea188f08eull}, {5, 0xe6f088594e519c85ull}, {1, 0xe2d6955c6836254full},
        {77, 0x5097aae177653744ull}, {166, 0xd5420e557e87cbfbull}, {167, 0x0fca3588ae21666full},
        {4, 0x68e2bf61edf06fcbull}, {1, 0xae734cf6765d0260ull}, {2, 0x805a4f3ffe49bc94ull},
        {1, 0x7f4785bea1782969ull}, {8, 0x574d30f1fda34c5full}, {7, 0x1cd0bf64b4fe6d23ull},
    },
    {
        {1, 0x0eb03f90ec968c32ull}, {12, 0x82e8489a8718424full}, {127, 0x7e0de57c6ec0363full},
        {10, 0xeee99a314a5423a0ull}, {1, 0xc18c11c64099a419ull}, {3, 0xfc05fba5a1a428efull},
        {43, 0x88aec2f5433268e8ull}, {1, 0xfdafe0079c8d8585ull}, {2, 0x1190f71fb51ec4e4ull},
        {1, 0xb74f766153ca29caull}, {1, 0x1d242e9d28b41c25ull}, {126, 0x3408b828c1c82063ull},
        {6, 0xce434fa4b7919096ull}, {9, 0x95bc0a23cff9e8c9ull}, {6, 0xff99a8e138358023ull},
        {4, 0x7a87f8d4934f3864ull}, {1, 0x2fed3c17256bc41eull}, {1, 0x61480a9ee6f291ebull},
        {1, 0x79d506f88ba965f0ull}, {3, 0xa3d4ebff260af896ull}, {14, 0x114fd1d6aac26ca5ull},
        {130, 0xd9ce4c33777c01c3ull}, {5, 0x9ab3dd3e8909dc86ull}, {125, 0xdea8e338f149d45bull},
        {13, 0x6b1c912169e4d2e6ull}, {2, 0x07f516422e77cb1eull}, {5, 0xc6be67eada38bdd6ull},
        {1, 0xdf248e8a023fbe3aull}, {3, 0x62fb03b53702469cull}, {1, 0xba72bf49c5b6ee2aull},
        {1, 0x5b973f5bf3d35375ull}, {123, 0xdef71949fbfeba82ull}, {2, 0xe75dd99b718dda41ull},
        {8, 0x4443670d52d94969ull}, {4, 0x82a8f33ad1b4449aull}, {5, 0x3c331ae3336a7f60ull},
        {39, 0x6d19a29d3606c762ull}, {1, 0x72aef42b79b14aaeull}, {3, 0xbe8dc74ded60269dull},
        {6, 0xf434726148aca425ull}, {1, 0x162901f8b169991aull}, {7, 0xa30ab9eed88df005ull},
        {126, 0x383b1f29a260b425ull}, {129, 0x925847f03a9bc7e7ull}, {11, 0xd8c02fe814e86448ull},
        {7, 0x894fa894191e6740ull}, {8, 0x625e645eea7214fdull}, {1, 0x421a94a9c1e6845full},
        {36, 0x906bb97be59f1914ull}, {3, 0x19a284e3e085f66aull}, {1, 0x47736fe87d32a7fbull},
        {124, 0xfa39cd0a830c9ffeull}, {124, 0xc9b5cb0e44ae3273ull}, {125, 0x7f7a1e577651d518ull},
        {1, 0x78075e88a8d552deull}, {2, 0x925216614c29d26cull}, {9, 0x7377a0750259077dull},
        {2, 0xca84cd8606a61abdull}, {1, 0x5b99c74790563d1eull}, {39, 0x7640b10288a42efbull},
        {1, 0x5b8f407a51c7b803ull}, {5, 0x0f925cdef6ea8c44ull}, {124, 0xb570e980adf6620bull},
        {129, 0xc02d9c55b8ef2c67ull}, {8, 0xdecbe7638acf3b15ull}, {5, 0x7ca4f0f92e1507eeull},
        {7, 0x56a41e32ec8a4260ull}, {1, 0xeb9dcc6f49f18178ull}, {3, 0x5cd5589ad9becafaull},
        {2, 0x986eadbcf37be1a4ull}, {7, 0x37d6dd6424f74aecull}, {7, 0xc2aad60cbdf94b74ull},
        {125, 0xf8c183d3545bf363ull}, {6, 0x3e2ff30faf42dae3ull}, {3, 0x87ca0eedabf011a4ull},
        {4, 0xb9da639a3531513dull}, {5, 0x51b11937778b61f3ull}, {1, 0x77ffd47b54530339ull},
        {3, 0x34a647a762949ab1ull}, {41, 0x6ece792124a960f9ull}, {6, 0x3fe9cc6da0803415ull},
        {8, 0x42a6ab8d7852987full}, {124, 0x8f0d983073bef23bull}, {8, 0xe1aa30ff457bd263ull},
        {2, 0x3f990e5dea53d33aull}, {1, 0xdc0aac5ceac4bbc9ull}, {6, 0xb9deed86660e024cull},
        {3, 0x2cebb3871de99d82ull}, {41, 0x842087231b5cc13cull}, {8, 0x4c38ffdea6f46bf4ull},
        {5, 0xc3212d94e4213c40ull}, {8, 0x43d10af76d6fa2f2ull}, {127, 0x2bcb7652c76f9f9eull},
        {124, 0x39b0dde28e6874f7ull}, {3, 0x6099879e432c6336ull}, {4, 0xbc1436e857636efcull},
        {39, 0x44b7d81b18513b87ull}, {1, 0x2bf9080363a90668ull}, {4, 0x8455d0645cabbf1bull},
        {44, 0xa8eb164bd577d87bull}, {7, 0xb6b1f6d264556d62ull}, {3, 0x03fc3865ecd1fb1dull},
        {126, 0xe82b7ec42b55a583ull}, {9, 0x7bfcd287e3b5bd3aull}, {13, 0x63f562d2cdb445ffull},
        {2, 0x1f54ec9766696f12ull}, {41, 0x8b8357a4a922b87dull}, {1, 0x6133c26930517abeull},
        {1, 0xda4103137df860a2ull}, {1, 0x8bc17cce0aad8e3dull}, {1, 0x12fdf3aa113eaba5ull},
        {127, 0xf3a2cfec00258707ull}, {132, 0x5aaaf592731a67ccull}, {126, 0x99224873c5fa9f0dull},
        {5, 0x78800822d16fa889ull}, {3, 0xcb8b24eefe136366ull}, {37, 0x8987c539d8345ea2ull},
        {1, 0x385fa473d2e3a193ull}, {5, 0xc3eb7a5ce1435f2aull}, {2, 0xf8b10f8ce7fb07beull},
        {1, 0x1d79bf765f98ef57ull}, {124, 0xfa703b2d02e23318ull}, {125, 0x1a091cf105638d5full},
        {123, 0xe3c355c066cfb5a4ull}, {4, 0xc17773e7cce140fdull}, {1, 0x22bceabacd01805aull},
        {39, 0xfba61a8218598262ull}, {1, 0x9ae708bef2e843aaull}, {40, 0x867bec4faadcc93aull},
        {38, 0x41d3ca9c4388cbdbull}, {1, 0x36ffc0052df9b37aull}, {125, 0xec693d9e6a34964bull},
        {126, 0x263f3ea2e3090bf7ull}, {18, 0x3de4f9afd2b3cf9cull}, {3, 0xee4a8ad3dd690f1eull},
        {4, 0x6c0e3075da10de68ull}, {3, 0xdfe7ecfb53d4e688ull}, {2, 0x8b4633c0107e16b6ull},
        {36, 0xfe2d6fb31eca204cull}, {5, 0xce08a3292e24ab24ull}, {1, 0x2acfbca5bc3ff702ull},
        {125, 0x56288ddfea61ce35ull}, {4, 0x5662134a1b374ad2ull}, {12, 0xedfe985c91caab56ull},
        {4, 0x65317a5c39118d0bull}, {1, 0x4e6d52ac54bb1824ull}, {41, 0x9dc7762db82c0292ull},
        {2, 0xa16a056227f02900ull}, {42, 0x98a93d7be544f464ull}, {1, 0x9f93b787c3954466ull},
    },
    {
        {1, 0x79b9503a2cd6af0bull}, {5, 0x263276a0ff37fc34ull}, {8, 0x7956c8d3af10e2b6ull},
        {186, 0x67cea69f2a86203bull}, {1, 0x1f26aefd9538870bull}, {1, 0xdb5a51b3b9908481ull},
        {2, 0x4f0633cedbb94a6dull}, {1, 0x5881b4d6a9d0d415ull}, {1, 0xc1f679ef40361a8bull},
        {4, 0x969c6329b90a248bull}, {7, 0x29847e2ce3900ad9ull}, {194, 0x863a7fce6e56b1abull},
        {6, 0xccc90b678ca92957ull}, {189, 0x9944f54dd22ce113ull}, {8, 0x5e8494d6c5ecb8c1ull},
        {1, 0xda8538daa5b31bd6ull}, {9, 0xddf780cc7d18ad09ull}, {1, 0x53df18882239a2eaull},
        {5, 0x894f20e2ba03e8eaull}, {1, 0xf3d6eb1d12964ac4ull}, {20, 0x4a604eaf516a31c9ull},
        {208, 0x5953196fce12c054ull}, {5, 0xa1998e7ace7a1078ull}, {185, 0x532f32b60e2987e4ull},
        {12, 0x973d277253accf9full}, {6, 0xb811c2757241abd8ull}, {5, 0x11b5592a548127aaull},
        {1, 0x6448ed0c7447fa78ull}, {50, 0xaaab8520817ec221ull}, {5, 0xc719d22691049517ull},
        {8, 0x3db7009c8efa9c60ull}, {189, 0x7706a0e59028abc4ull}, {187, 0x4afa8a60337a46deull},
        {6, 0x9d8118ca15e79e98ull}, {2, 0xd51e3b782b97c0a7ull}, {2, 0x6091b6e6cccd4da3ull},
        {1, 0x9ee39f32f0e46dbfull}, {7, 0x68de4487d50e4b20ull}, {1, 0xd1773b695c2821bdull},
        {5, 0x34a2b33ca70a4673ull}, {3, 0x8988c702f781d010ull}, {187, 0xd7d7570ee0c51d66ull},
        {19, 0x0d145dd9a7c9f04aull}, {189, 0x33b1fa1867348429ull}, {5, 0x22acdb69d566d276ull},
        {2, 0x40b081c7914985f4ull}, {2, 0x786f70c17c643793ull}, {3, 0x91ecfe4779ae14faull},
        {5, 0x8a10cf99273c3643ull}, {6, 0x31d5d3b5005fdf8cull}, {15, 0xed56280b815e7406ull},
        {195, 0xc466ba1a66c27e75ull}, {14, 0x6c1d2d06005097dcull}, {18, 0xd66e6301efe3853cull},
        {1, 0x605b312110869b59ull}, {5, 0x18e5f0805c602896ull}, {4, 0x096713e6f9c1aa6aull},
        {2, 0x9d03965898a15ab9ull}, {1, 0x3581c850fef138b6ull}, {1, 0xdea4a8b7c413637aull},
        {12, 0xa36eb7e199db302aull}, {184, 0xd26839627b4682dcull}, {5, 0x5d4cd2523bbaf90eull},
        {199, 0xe76abd14f8bc2434ull}, {1, 0xf7a65670361d2258ull}, {1, 0x20c14aab0d5e8862ull},
        {3, 0xfd951e4aaa967a14ull}, {4, 0xf1759d9832de9c66ull}, {3, 0x344e6a3d6ee4941cull},
        {2, 0xf4f39ac032cc8664ull}, {1, 0x9f173fab8ce5b873ull}, {185, 0x896b702347b64ad9ull},
        {6, 0x2745fa272b861a18ull}, {12, 0xad7c673368044e85ull}, {10, 0xca42d2f868008fd4ull},
        {1, 0x3e1fbc16eef663b6ull}, {2, 0x5a604a36bc302252ull}, {1, 0xc75a58857254bee8ull},
        {5, 0x85430a53a51af4f5ull}, {8, 0x0ae21f7def688eb4ull}, {1, 0x7586cd87debce2bfull},
        {13, 0x1dfa10a83516ba34ull}, {6, 0xc6ec8a711263d072ull}, {185, 0xa9cfb2ce3f4c789cull},
        {4, 0x5dfd4eb93cd5813dull}, {5, 0xbaef5720d7b6b1a4ull}, {5, 0x0950c947583686cbull},
        {1, 0x5ddffd0e5abc856full}, {3, 0x09bfd28ecb99ef8aull}, {3, 0x328f8c2239d11fc5ull},
        {1, 0xbb65c9cada04e550ull}, {224, 0xd1233e2b4445e342ull}, {14, 0x8b6be57247360f57ull},
        {186, 0x12930512ac2f840eull}, {14, 0x47b1dc1e9379d347ull}, {1, 0xc0fc8d8a61f98561ull},
        {1, 0x585104792fcb7399ull}, {6, 0x2476a71032c3218aull}, {10, 0xf86ad0eb214ad251ull},
        {4, 0x1edb9c252504ff00ull}, {12, 0x985e3a4ba1dda7e9ull}, {11, 0x633724b0de0713c9ull},
        {23, 0xeb48f47cca839667ull}, {16, 0xbc6fb9b726445c97ull}, {13, 0x32701c79004113f8ull},
        {2, 0x51e93c17b0313119ull}, {5, 0x5d8c2f5ed020acf3ull}, {3, 0x4a9bb84fad9928b2ull},
        {5, 0x2b2dcf4e0493e193ull}, {8, 0x7ede0a1af9ce3dbdull}, {1, 0x255199e5535eb346ull},
        {185, 0x24c9528dc48cc595ull}, {12, 0x6e84a379615884d8ull}, {9, 0xd6de8b0dc3b4f2b0ull},
        {17, 0x240e656f528456a0ull}, {2, 0x57258c1fa99c9a6cull}, {2, 0x725ffbbd3bde57d1ull},
        {5, 0x7afc72adfdbc700eull}, {4, 0xebadd8f4d15017d5ull}, {9, 0x6a1ad12d3416eadcull},
        {12, 0x4b32c9c22fbb64a6ull}, {21, 0x9ecf791d236d400eull}, {9, 0x2f4f2ff6c429d25dull},
        {11, 0x9090f309b89b1fd9ull}, {7, 0xe9d5c1f58a6b6962ull}, {2, 0xe2c64067e539c2b7ull},
        {8, 0x471cf9e5c60d9a57ull}, {17, 0x13b6eb56ca566619ull}, {8, 0xb26399382301d1dfull},
        {3, 0x0bcd1886e7c85747ull}, {36, 0xc07c999f0fdba946ull}, {189, 0x71f0c9a352c19e12ull},
        {3, 0xef07595621afa83bull}, {65, 0x52c94fb6ad3500fcull}, {9, 0x1fb23d6bbe63a1e4ull},
        {1, 0x5cc8f3c8fb4feff2ull}, {9, 0x77297ff4d76d3a1dull}, {26, 0x56e6e113881712a1ull},
        {5, 0x32549448a14fb6e4ull}, {2, 0x7d05a7f248013a60ull}, {1, 0xc8634b3a8eef7718ull},
        {7, 0x4a1fea8c6a35e3e6ull}, {188, 0x648e7b2f6cd81dfdull}, {14, 0x0d9e447b0f5b8ae2ull},
        {4, 0xf4c8d03742e6261eull}, {2, 0x80c25939f6735362ull}, {1, 0xf4423768ccf5420dull},
        {20, 0x6ed4e406e14d9316ull}, {6, 0xfc2c1139c30a60ccull}, {1, 0x96a702ae614941cbull},
    },
};

// The parameter selects the terrain, offsets the random seed and picks the row of kRecorded, so it
// has to be 0, 1 or 2.
class PathExactTest : public testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        // The terrain comes first because the area grid is built from its cells. A failed
        // assertion here keeps the test body from running on a half-made map.
        ASSERT_EQ(MakePathTerrain(GetParam()), 1);
        ASSERT_EQ(gAreaPathfinder.BuildAreaGrid(), 1);
        // The random pick among candidates reads this table, so it must have the same contents in
        // each run for the digests to match.
        FillRandomTable();
    }
    void TearDown() override
    {
        // Both pathfinders are global and a failed test may leave a search open in either, so both
        // are reset before the next terrain is made.
        gAreaPathfinder.Reset();
        gLocalPathfinder.Reset();
        // These still point into the Threats object of the test body, which no longer exists at
        // this point.
        gCitadelSites = nullptr;
        gCitadelSiteCount = 0;
        FreeTerrain();
    }
};

// Two enemy towers for the escape searches to avoid.
struct Threats {
    // One owner serves both sites. The searches run for player 0, with whom no alliance is set, so
    // both towers count as enemies.
    ImperiumPlayer imperium;
    // At 2048 units to a penalty cell the pads lie in cells (19, 29) and (43, 14), so the marked
    // blocks are x 16 to 22, z 26 to 32 and x 40 to 46, z 11 to 17. Both lie wholly inside the map
    // and apart from each other.
    Vec3 pads[2] = {{40000.0f, 0.0f, 60000.0f}, {90000.0f, 0.0f, 30000.0f}};
    CitadelSite sites[2];
    // The list holds the addresses of the object's own sites, and the global below points at the
    // list. The object must therefore stay where it was made, and must not be copied, for as long
    // as searches run.
    CitadelSite* list[2] = {&sites[0], &sites[1]};
    Threats()
    {
        for (int i = 0; i < 2; ++i) {
            sites[i].m_owner = &imperium;
            sites[i].m_padCount = 1;
            sites[i].m_padPoints = &pads[i];
        }
        // The constructor sets the globals and the fixture's TearDown clears them; there is no
        // destructor to do it.
        gCitadelSites = list;
        gCitadelSiteCount = 2;
    }
};

// Seeded searches of each kind; the reload happens on every third.
TEST_P(PathExactTest, SearchesGiveTheRecordedTraces)
{
    // Made before the first search and kept to the end of the loop, because each escape search
    // reads the sites again through the globals.
    Threats threats;
    // The seed differs by terrain. All cells, bounds and draws below come from this one sequence,
    // so one call to Next added, dropped or moved shifts each later search away from its recorded
    // entry.
    PathRandom random{uint32_t(1000 + GetParam())};
    AreaPathfinder& ap = gAreaPathfinder;
    LocalPathfinder& lp = gLocalPathfinder;
    auto freeArea = [&]() {
        // Draws pairs until one is free, so the number of draws depends on the grid: a change in
        // what the grid blocks also changes the searches that follow. The loop ends only if the
        // terrain has a free cell.
        for (;;) {
            int x = random.Next(kAreaGrid), z = random.Next(kAreaGrid);
            if (!ap.IsBaseBlocked(x, z))
                return std::make_pair(x, z);
        }
    };
    auto near = [&](int v, int range, int limit) {
        // The offset runs from -range to +range and the result is clamped to 0 up to limit - 1.
        // With v 5, range 40 and a draw of 10 it is 5 + 10 - 40 = -25, which becomes 0. The cell
        // is not checked for being free, so blocked and unreachable goals are part of the test.
        int n = v + random.Next(2 * range + 1) - range;
        return n < 0 ? 0 : n >= limit ? limit - 1 : n;
    };

    for (int i = 0; i < 150; ++i) {
        // The shift gives 2, 4, 8 or 16, powers of two as Trace requires: search 0 reloads after
        // call 2, search 3 after 16, search 6 after 8 and search 9 after 4. A search that ends
        // sooner runs without a reload, as search 0 does on each terrain, where it takes one call.
        size_t reloadAt = i % 3 == 0 ? size_t(2) << (i % 4) : 0;
        // A new route for each search, so nothing from the one before can get into the text.
        Route out;
        std::string what = "terrain " + std::to_string(GetParam()) + " search " + std::to_string(i);
        // Of each ten searches four are area routes, one explores, one escapes and four are local
        // paths, which makes 60, 15, 15 and 60 in all.
        int kind = i % 10;
        SearchTrace got;
        // The pick among the candidates draws from the shared table.
        int drawIndex = random.Next(1000);
        auto traceArea = [&](auto start) {
            // Set before the start because a short search may already pick its route there. The
            // table and this index together decide the pick.
            gRandomIndex = drawIndex;
            SearchTrace t = Trace(ap, start, &out, reloadAt);
            // Appended before the digest is taken, so the candidates and the best route count as
            // part of the result.
            t.result += AreaEnd(ap);
            return t;
        };
        if (kind < 4) {
            auto [sx, sz] = freeArea();
            // A range of 127 lets the goal fall anywhere on the grid; 40 keeps it nearer and the
            // search shorter.
            int range = i % 7 == 0 ? 127 : 40;
            int gx = near(sx, range, kAreaGrid), gz = near(sz, range, kAreaGrid);
            // Among the route kinds only searches 0, 10, 20 and so on meet this condition. Their
            // bound is a whole number from 0 to 59, often below the distance to the goal, so
            // starts that fail at once are covered. The draw is made only for them.
            float maxCost = i % 5 == 0 ? float(random.Next(60)) : -1.0f;
            what += " route " + std::to_string(sx) + "," + std::to_string(sz) + " to " + std::to_string(gx) + "," +
                    std::to_string(gz) + " bound " + std::to_string(maxCost);
            got = traceArea([&] { return ap.FindRoute(uint8_t(sx), uint8_t(sz), uint8_t(gx), uint8_t(gz), &out, maxCost); });
        } else if (kind < 5) {
            auto [sx, sz] = freeArea();
            // Budgets come in halves from 0 to 29.5. Below one step the start cell is the whole
            // answer; larger ones fill the candidate store and end in a random pick.
            float budget = float(random.Next(30)) + 0.5f * float(random.Next(2));
            what += " explore " + std::to_string(sx) + "," + std::to_string(sz) + " budget " +
                    std::to_string(budget);
            got = traceArea([&] { return ap.ExploreFrom(uint8_t(sx), uint8_t(sz), budget, &out); });
        } else if (kind < 6) {
            auto [sx, sz] = freeArea();
            // The point to flee from is at most 6 cells away on each axis, and may be the start
            // cell itself.
            int fx = near(sx, 6, kAreaGrid), fz = near(sz, 6, kAreaGrid);
            // A distance from 0 to 27; where the start is already that far away there is nothing
            // left to flee.
            float flee = float(random.Next(28));
            float maxCost = i % 4 == 1 ? 40.0f : -1.0f;
            // 510 is the penalty for entering two marked cells at 255 each, so these searches can
            // be turned back by a tower block, while -1 sets no limit.
            int32_t maxPenalty = i % 3 == 1 ? 510 : -1;
            what += " escape " + std::to_string(sx) + "," + std::to_string(sz) + " from " + std::to_string(fx) + "," +
                    std::to_string(fz) + " flee " + std::to_string(flee);
            got = traceArea([&] {
                // The searching player is 0, and the -1 after it leaves no site out, so both
                // towers are marked.
                return ap.FindEscapeRoute(uint8_t(sx), uint8_t(sz), uint8_t(fx), uint8_t(fz), flee, &out, 0, -1,
                                          maxCost, maxPenalty);
            });
        } else {
            // The local grid has 256 cells a side. Starts keep off its outermost cells with 1 to
            // 254, while the goal below may be clamped onto them. Neither is checked for being
            // free, so starts and goals on blocked cells are traced too.
            int sx = 1 + random.Next(254), sz = 1 + random.Next(254);
            int gx = near(sx, 45, 256), gz = near(sz, 45, 256);
            // Among the local kinds only searches 7, 17, 27 and so on get a bound, from 0 to 49.
            float maxCost = i % 5 == 2 ? float(random.Next(50)) : -1.0f;
            what += " local " + std::to_string(sx) + "," + std::to_string(sz) + " to " + std::to_string(gx) + "," +
                    std::to_string(gz);
            // Trace is called directly, without setting the random index or adding AreaEnd: the
            // candidates belong to the area pathfinder.
            got = Trace(
                lp, [&] { return lp.FindCellPath(uint8_t(sx), uint8_t(sz), uint8_t(gx), uint8_t(gz), &out, maxCost); },
                &out, reloadAt);
            // Takes the place of AreaEnd for this pathfinder, so the best route is covered by the
            // digest here as well.
            got.result += " best " + RouteText(*lp.m_search.BestRoute());
        }
        const Recorded& recorded = kRecorded[GetParam()][i];
        // These checks do not stop the loop, so one run lists each search that differs, and the
        // text tells its terrain, kind and cells.
        EXPECT_EQ(got.results.size(), recorded.calls) << what;
        EXPECT_EQ(TraceDigest(got), recorded.digest) << what;
    }
}

// The three values serve as the first index into kRecorded, so a further terrain needs a row of
// its own there and the next number in order.
INSTANTIATE_TEST_SUITE_P(Terrains, PathExactTest, testing::Values(kPathHills, kPathBlobs, kPathOpen));

} // namespace
