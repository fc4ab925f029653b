#!/usr/bin/perl
# Lists an index file's (key, record) sequence as Perl's XBase::Index reads it: one
# "key<TAB>record" line per entry in index order; numbers with every digit of the double.
use strict;
use warnings;
use XBase::Index;

my $index = XBase::Index->new($ARGV[0], 'type' => 'ndx') or die XBase::Index->errstr;
$index->prepare_select or die $index->errstr;
while (my ($key, $rec) = $index->fetch) {
    $key = sprintf('%.17g', $key) if $ARGV[1] && $ARGV[1] eq 'numeric';
    print "$key\t$rec\n";
}
