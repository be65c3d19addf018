       COPY "ascii_book_tags.cob" REPLACING ==:DATA1:== BY ==D1==.
