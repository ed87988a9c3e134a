#pragma once

// Memory that an open, a save or an export frees is kept for the next one.
// By default the C library hands large blocks back to the system as soon as
// they are freed, so the next operation starts on fresh pages and takes a page
// fault on each; on a virtual machine a fault can cost more than the work done
// on the page.
namespace HeapReuse {

// Large blocks come from the heap, the heap keeps what is freed up to a
// bound, and the room it grows into first takes huge pages where the system
// offers them. Called first thing in main(), before anything is allocated.
void keepFreedMemory();

// Hands the free pages of the heap back once, after a start whose temporaries
// (a file read and decoded twice, the definition files) are not needed again soon.
void giveBackFreed();

} // namespace HeapReuse
