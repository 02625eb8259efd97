/*
 * An existing file in an unwritable folder, or one with several links, is overwritten in place.
 */
#include "device/AtomicFile.h"

SaveWay ChooseSaveWay(bool fileExists, bool folderWritable, unsigned long links) {
    return fileExists && (!folderWritable || links > 1) ? SaveWay::InPlace : SaveWay::Rename;
}
