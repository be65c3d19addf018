/ STAFF FILE
*----------------------------------------------------------------
* STAFF RECORD (SEQUENCE AREA REMOVED)
*----------------------------------------------------------------
 01  STAFF-REC.
     05  STAFF-ID            PIC 9(6).
*    05  STAFF-OLD           PIC X(4).
     05  STAFF-NAME          PIC X(20).
     05  STAFF-NOTE          PIC X(30) VALUE 'FIRST PART OF A NOTE THAT
-        ' CONTINUES'.
     05  STAFF-PAY           PIC S9(5)V99 COMP-3.
