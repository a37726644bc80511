/*
 * Keeps pictures in insertion order in items_, while index_ maps each lower-cased key to its
 * position. Lookups therefore ignore case, while Keys() returns each key as it was first spelled.
 */
#include "catalogue/imagelist.h"

namespace mapedit {

QStringList ImageList::Keys() const {
    QStringList keys;
    keys.reserve(Count());
    for (const Item& item : items_) keys << item.key;
    return keys;
}

bool ImageList::Add(const QString& key, const QImage& picture, const QString& tag) {
    if (key.isEmpty() || picture.isNull()) return false;
    const QString lower = key.toLower();
    if (index_.contains(lower)) return false;
    // A picture already side_ x side_ is kept as it is. Any other is stretched to the square
    // without keeping its aspect ratio, so a 32 x 16 picture in the 16 list becomes 16 x 16.
    QImage stored =
        picture.size() == QSize(side_, side_)
            ? picture
            : picture.scaled(side_, side_, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Count() before the push_back is the new item's position.
    index_.insert(lower, Count());
    items_.push_back(Item{key, tag, std::move(stored)});
    return true;
}

const QImage* ImageList::Find(const QString& key) const {
    const auto found = index_.constFind(key.toLower());
    return found == index_.constEnd() ? nullptr : &items_[*found].picture;
}

QString ImageList::Tag(const QString& key) const {
    const auto found = index_.constFind(key.toLower());
    return found == index_.constEnd() ? QString() : items_[*found].tag;
}

void ImageList::Clear() {
    items_.clear();
    index_.clear();
}

}  // namespace mapedit
