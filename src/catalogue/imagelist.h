#pragma once

#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>
#include <vector>

namespace mapedit {

// A list of pictures of one size under text keys, each with a Tag text (the class pictures keep
// the file they were loaded from there). Keys compare without regard to case, as class keys
// do everywhere, and keep the spelling of their first add; Keys() lists them in insertion
// order. Adding under a key that is present fails and keeps the earlier picture.
class ImageList {
public:
    explicit ImageList(int side) : side_(side) {}

    int Side() const { return side_; }
    int Count() const { return static_cast<int>(items_.size()); }
    QStringList Keys() const;

    // The picture is scaled to Side() x Side() when it has another size. False, with nothing
    // added, for a key that is empty or present and for a null picture.
    bool Add(const QString& key, const QImage& picture, const QString& tag = QString());
    bool Contains(const QString& key) const { return index_.contains(key.toLower()); }
    // nullptr when the key is not there; valid until the list changes.
    const QImage* Find(const QString& key) const;
    // The picture's Tag; empty when the key is not there.
    QString Tag(const QString& key) const;
    void Clear();

private:
    struct Item {
        QString key;
        QString tag;
        QImage picture;
    };
    int side_;
    std::vector<Item> items_;
    QHash<QString, int> index_;  // lower-case key to position in items_
};

}  // namespace mapedit
